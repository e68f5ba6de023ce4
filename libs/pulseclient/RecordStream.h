#pragma once
// One recording stream from a source of the sound server into a CaptureRing. The server's data
// arrives on the connection's event thread and goes into the ring, a hole in the stream as
// silence. The calls take the connection's lock, so any thread may make them, one at a time.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "pulseclient/CaptureRing.h"
#include "pulseclient/PulseConnection.h"

struct pa_stream;

namespace pulseclient {

struct RecordFormat {
    int bitsPerSample = 16;  // 8: unsigned; 16: signed little-endian
    int sampleRate = 44100;
    int channels = 2;
};

// The ring bytes that outlast a reader that stalls for a while (a slow disk, a busy machine):
// twenty seconds of `format`. The ring takes memory only as it fills.
size_t ReaderStallReserveBytes(const RecordFormat& format);

class RecordStream {
public:
    // `connection` is connected and outlives the stream.
    explicit RecordStream(PulseConnection& connection) : FConnection(connection) {}
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Connects the stream, corked, to `source` (empty: the server's default) with a ring of
    // `ringBytes`; the server hands the data on in fragments of about `fragmentMicroseconds`.
    // 0 when it is ready, else the server's error code (PA_ERR_…).
    int Open(const std::string& source, const RecordFormat& format, size_t ringBytes,
             unsigned fragmentMicroseconds);
    void Start();
    void Stop();
    // Forgets what was captured and not yet read, in the server and in the ring.
    void Flush();
    // True once the stream ended without being asked to: the server went away or lost the source.
    bool Failed() const { return FFailed; }
    // Null before a successful Open.
    CaptureRing* Ring() { return FRing.get(); }
    const CaptureRing* Ring() const { return FRing.get(); }

private:
    static void Readable(pa_stream* stream, size_t bytes, void* self);
    static void StateChanged(pa_stream* stream, void* self);
    void Cork(bool corked);

    PulseConnection& FConnection;
    std::unique_ptr<CaptureRing> FRing;
    pa_stream* FStream = nullptr;
    std::atomic<bool> FFailed{false};
};

}  // namespace pulseclient
