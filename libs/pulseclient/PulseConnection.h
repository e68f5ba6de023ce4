#pragma once
// A connection to the PulseAudio server (or PipeWire's) with its own event thread, for calls that
// wait for their answer. Never starts a server. One thread at a time per object.
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

namespace pulseclient {

class PulseConnection {
public:
    PulseConnection() = default;
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // False when no server answers; `server`: its address, empty for the one the environment
    // and the client configuration name.
    bool Connect(const std::string& server = {});
    bool Connected() const { return FContext != nullptr && FReady; }
    pa_context* Context() const { return FContext; }
    pa_threaded_mainloop* Loop() const { return FLoop; }

    // With the event thread's lock held: waits until `operation` has ended (its callback calls
    // Signal), then lets it go. A null operation (the call failed) returns at once.
    void Await(pa_operation* operation);
    // For callbacks: wakes the waiting caller; `loop` is Loop().
    static void Signal(void* loop);

    // Holds the event thread's lock for a scope.
    class Lock {
    public:
        explicit Lock(const PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* FLoop;
    };

private:
    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    bool FReady = false;
};

}  // namespace pulseclient
