/*
 * Records from a server source by letting the event thread copy each fragment into the ring while
 * the owner reads from it. Open connects the stream corked and waits until it is ready; Start and
 * Stop then only uncork and cork it. Callbacks receive either the RecordStream or the event loop
 * as their user data, and signal the loop to wake the call that waits.
 */
#include "pulseclient/RecordStream.h"

#include <pulse/pulseaudio.h>

#include "pulseclient/PulseLibrary.h"

namespace pulseclient {

namespace {

void OperationDone(pa_stream*, int, void* loop) {
    PulseConnection::Signal(loop);
}

constexpr size_t kReaderStallSeconds = 20;

}  // namespace

// 44100 Hz, 2 channels and 16 bits give 44100 * 2 * 2 * 20 = 3528000 bytes.
size_t ReaderStallReserveBytes(const RecordFormat& format) {
    return static_cast<size_t>(format.sampleRate) * static_cast<size_t>(format.channels) *
           static_cast<size_t>(format.bitsPerSample / 8) * kReaderStallSeconds;
}

RecordStream::~RecordStream() {
    if (!FStream) return;
    PulseConnection::Lock lock(FConnection);
    // The callbacks go first: disconnecting changes the stream's state, and StateChanged must
    // neither set FFailed for that nor run on an object being destroyed.
    Pulse().pa_stream_set_read_callback(FStream, nullptr, nullptr);
    Pulse().pa_stream_set_state_callback(FStream, nullptr, nullptr);
    Pulse().pa_stream_disconnect(FStream);
    Pulse().pa_stream_unref(FStream);
}

void RecordStream::Readable(pa_stream* stream, size_t, void* self) {
    auto* recording = static_cast<RecordStream*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    // An empty queue peeks as no bytes at all.
    while (Pulse().pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // Write's result is not needed: what the full ring refuses is counted there, and the
        // fragment must be dropped from the stream's queue either way, or the next peek would
        // return it again.
        recording->FRing->Write(data, bytes);  // data null: a hole, kept as silence
        Pulse().pa_stream_drop(stream);
    }
}

void RecordStream::StateChanged(pa_stream* stream, void* self) {
    auto* recording = static_cast<RecordStream*>(self);
    const pa_stream_state_t state = Pulse().pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) recording->FFailed = true;
    // Signalled for every state, since Open waits for the ready state as well as for failures.
    PulseConnection::Signal(recording->FConnection.Loop());
}

int RecordStream::Open(const std::string& source, const RecordFormat& format, size_t ringBytes,
                       unsigned fragmentMicroseconds) {
    if (!FConnection.Connected()) return PA_ERR_CONNECTIONREFUSED;
    // A stream whose connecting failed also stays in FStream, so a further Open on this object
    // ends here.
    if (FStream) return PA_ERR_EXIST;
    pa_sample_spec spec{};
    spec.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = static_cast<uint32_t>(format.sampleRate);
    spec.channels = static_cast<uint8_t>(format.channels);
    // The channel count is checked as the int it came in as, because the cast above wraps: 258
    // channels would look like 2.
    if ((format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.channels < 1 ||
        format.channels > static_cast<int>(PA_CHANNELS_MAX) || !Pulse().pa_sample_spec_valid(&spec) || ringBytes == 0)
        return PA_ERR_INVALID;
    // Made before the read callback is set, since Readable writes to it without checking for null.
    FRing = std::make_unique<CaptureRing>(ringBytes);
    PulseConnection::Lock lock(FConnection);
    FStream = Pulse().pa_stream_new(FConnection.Context(), "Aufnahme", &spec, nullptr);
    if (!FStream) return Pulse().pa_context_errno(FConnection.Context());
    Pulse().pa_stream_set_state_callback(FStream, StateChanged, this);
    Pulse().pa_stream_set_read_callback(FStream, Readable, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<uint32_t>(-1);
    // The size of the fragments, in bytes: 20000 microseconds at 44100 Hz, 16 bits and 2 channels
    // are 882 frames, or 3528 bytes. The fields set to -1 leave the choice to the server.
    attributes.fragsize = static_cast<uint32_t>(Pulse().pa_usec_to_bytes(fragmentMicroseconds, &spec));
    // Corked, so nothing is captured before Start; with the latency flag the server adjusts the
    // source's own latency to the fragment size.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (Pulse().pa_stream_connect_record(FStream, source.empty() ? nullptr : source.c_str(), &attributes, flags) < 0)
        return Pulse().pa_context_errno(FConnection.Context());
    // The lock is held between the check and the wait, which releases it, so StateChanged cannot
    // signal unnoticed.
    for (;;) {
        const pa_stream_state_t state = Pulse().pa_stream_get_state(FStream);
        if (state == PA_STREAM_READY) return PA_OK;
        if (!PA_STREAM_IS_GOOD(state)) return Pulse().pa_context_errno(FConnection.Context());
        Pulse().pa_threaded_mainloop_wait(FConnection.Loop());
    }
}

void RecordStream::Cork(bool corked) {
    if (!FStream) return;
    PulseConnection::Lock lock(FConnection);
    // Returns once the server has answered, or at once when the request could not be made; the
    // server's success flag is not passed on.
    FConnection.Await(Pulse().pa_stream_cork(FStream, corked ? 1 : 0, OperationDone, FConnection.Loop()));
}

void RecordStream::Start() {
    Cork(false);
}

void RecordStream::Stop() {
    Cork(true);
}

// On a running stream, fragments that arrive between the server's answer and the clearing of the
// ring are forgotten too.
void RecordStream::Flush() {
    if (!FStream) return;
    {
        PulseConnection::Lock lock(FConnection);
        FConnection.Await(Pulse().pa_stream_flush(FStream, OperationDone, FConnection.Loop()));
    }
    // What the server sent before the flush arrived before its answer: all of it is in the ring.
    FRing->Clear();
}

}  // namespace pulseclient
