#include "pulseclient/PulseConnection.h"

#include <pulse/pulseaudio.h>

namespace pulseclient {

PulseConnection::Lock::Lock(const PulseConnection& connection) : FLoop(connection.FLoop) {
    pa_threaded_mainloop_lock(FLoop);
}

PulseConnection::Lock::~Lock() {
    pa_threaded_mainloop_unlock(FLoop);
}

void PulseConnection::Signal(void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

PulseConnection::~PulseConnection() {
    if (!FLoop) return;
    {
        Lock lock(*this);
        if (FContext) {
            pa_context_disconnect(FContext);
            pa_context_unref(FContext);
        }
    }
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
}

bool PulseConnection::Connect(const std::string& server) {
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) return false;
    if (pa_threaded_mainloop_start(FLoop) < 0) {
        pa_threaded_mainloop_free(FLoop);
        FLoop = nullptr;
        return false;
    }
    Lock lock(*this);
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Rova Recorder");
    if (!FContext) return false;
    pa_context_set_state_callback(
        FContext, [](pa_context*, void* loop) { Signal(loop); }, FLoop);
    if (pa_context_connect(FContext, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(FContext);
        if (state == PA_CONTEXT_READY) return FReady = true;
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(FLoop);
    }
}

void PulseConnection::Await(pa_operation* operation) {
    if (!operation) return;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(FLoop);
    pa_operation_unref(operation);
}

}  // namespace pulseclient
