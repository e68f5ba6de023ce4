/*
 * Opens libpulse at run time and fills one table of function pointers from the list in
 * ROVA_PULSE_FUNCTIONS. PulseLoaded does this once and remembers the result, failure included, so
 * a later call does not try again.
 */
#include "pulseclient/PulseLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace pulseclient {

namespace {

PulseFunctions functions;
bool loaded = false;

// Never closed: the server connection's threads live in it until the process ends.
bool Load() {
    void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool complete = true;
// Binding goes on past a missing symbol: its entry stays null and the whole load counts as failed.
#define ROVA_PULSE_BIND(name)                                                         \
    functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));      \
    complete = complete && functions.name != nullptr;
    ROVA_PULSE_FUNCTIONS(ROVA_PULSE_BIND)
#undef ROVA_PULSE_BIND
    return complete;
}

}  // namespace

bool PulseLoaded() {
    static std::once_flag once;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

const PulseFunctions& Pulse() {
    return functions;
}

}  // namespace pulseclient
