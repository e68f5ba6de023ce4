/*
 * Runs a PulseAudio context on its own event thread and turns the asynchronous calls into blocking
 * ones. A caller takes Lock, starts an operation and passes it to Await, which sleeps until a
 * callback on the event thread calls Signal. Connect waits for the context state in the same way.
 */
#include "pulseclient/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include "pulseclient/PulseLibrary.h"

namespace pulseclient {

PulseConnection::Lock::Lock(const PulseConnection& connection) : FLoop(connection.FLoop) {
    Pulse().pa_threaded_mainloop_lock(FLoop);
}

PulseConnection::Lock::~Lock() {
    Pulse().pa_threaded_mainloop_unlock(FLoop);
}

void PulseConnection::Signal(void* loop) {
    Pulse().pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

PulseConnection::~PulseConnection() {
    if (!FLoop) return;
    {
        Lock lock(*this);
        if (FContext) {
            Pulse().pa_context_disconnect(FContext);
            Pulse().pa_context_unref(FContext);
        }
    }
    // The lock must be released by now: stopping joins the event thread, which needs the lock to
    // finish.
    Pulse().pa_threaded_mainloop_stop(FLoop);
    Pulse().pa_threaded_mainloop_free(FLoop);
}

bool PulseConnection::Connect(const std::string& server) {
    if (!PulseLoaded()) return false;
    FLoop = Pulse().pa_threaded_mainloop_new();
    if (!FLoop) return false;
    if (Pulse().pa_threaded_mainloop_start(FLoop) < 0) {
        Pulse().pa_threaded_mainloop_free(FLoop);
        FLoop = nullptr;
        return false;
    }
    // Held from here through the loop below; the wait releases it while sleeping, so no state
    // change can slip in between the check and the wait. On failure the loop and context stay for
    // the destructor to free.
    Lock lock(*this);
    FContext = Pulse().pa_context_new(Pulse().pa_threaded_mainloop_get_api(FLoop), "Rova Recorder");
    if (!FContext) return false;
    Pulse().pa_context_set_state_callback(
        FContext, [](pa_context*, void* loop) { Signal(loop); }, FLoop);
    if (Pulse().pa_context_connect(FContext, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    for (;;) {
        const pa_context_state_t state = Pulse().pa_context_get_state(FContext);
        if (state == PA_CONTEXT_READY) return FReady = true;
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        Pulse().pa_threaded_mainloop_wait(FLoop);
    }
}

void PulseConnection::Await(pa_operation* operation) {
    if (!operation) return;
    while (Pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING) Pulse().pa_threaded_mainloop_wait(FLoop);
    Pulse().pa_operation_unref(operation);
}

}  // namespace pulseclient
