#include "rovaxwrapper/PulseCapture.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "pulseclient/ServerSource.h"

namespace rovaxwrapper {

using pulseclient::PulseConnection;

namespace {

// The ring outlasts a reader that stalls this long (a slow disk, a busy machine), whatever size
// the caller asked for.
constexpr pa_usec_t kReaderStallMicroseconds = 20 * PA_USEC_PER_SEC;

struct SourceListing {
    pa_threaded_mainloop* loop;
    std::vector<SourceInfo>* sources;
    std::vector<uint32_t>* monitorOf;
};

}  // namespace

PulseCapture::~PulseCapture() {
    if (!FStream) return;
    PulseConnection::Lock lock(FConnection);
    pa_stream_set_read_callback(FStream, nullptr, nullptr);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
}

bool PulseCapture::Connect() {
    return FConnection.Connect();
}

std::vector<SourceInfo> PulseCapture::Sources() {
    std::vector<SourceInfo> sources;
    std::vector<uint32_t> monitorOf;
    if (!FConnection.Connected()) return sources;
    SourceListing listing{FConnection.Loop(), &sources, &monitorOf};
    PulseConnection::Lock lock(FConnection);
    FConnection.Await(pa_context_get_source_info_list(
        FConnection.Context(),
        [](pa_context*, const pa_source_info* info, int end, void* data) {
            auto* into = static_cast<SourceListing*>(data);
            if (!end && info) {
                into->sources->push_back({info->name, info->description ? info->description : info->name});
                into->monitorOf->push_back(info->monitor_of_sink);
            }
            if (end) PulseConnection::Signal(into->loop);
        },
        &listing));
    for (size_t i = 0; i < sources.size(); ++i) {
        if (monitorOf[i] == PA_INVALID_INDEX) continue;
        if (const std::string sink = pulseclient::SinkDescription(FConnection, monitorOf[i]); !sink.empty())
            sources[i].description = pulseclient::MonitorDescription(sink);
    }
    return sources;
}

void PulseCapture::StreamReadable(pa_stream* stream, size_t, void* self) {
    auto* capture = static_cast<PulseCapture*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        capture->FRing->Write(data, bytes);  // data null: a hole, kept as silence
        pa_stream_drop(stream);
    }
}

bool PulseCapture::OpenStream(const std::string& source, int bitsPerSample, int sampleRate, int channels,
                              size_t ringBytes) {
    if (!FConnection.Connected() || FStream) return false;
    pa_sample_spec spec{};
    spec.format = bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = static_cast<uint32_t>(sampleRate);
    spec.channels = static_cast<uint8_t>(channels);
    if ((bitsPerSample != 8 && bitsPerSample != 16) || !pa_sample_spec_valid(&spec) || ringBytes == 0)
        return false;
    FRing = std::make_unique<CaptureRing>(std::max(ringBytes, pa_usec_to_bytes(kReaderStallMicroseconds, &spec)));
    PulseConnection::Lock lock(FConnection);
    FStream = pa_stream_new(FConnection.Context(), "Aufnahme", &spec, nullptr);
    if (!FStream) return false;
    pa_stream_set_state_callback(
        FStream, [](pa_stream*, void* loop) { PulseConnection::Signal(loop); }, FConnection.Loop());
    pa_stream_set_read_callback(FStream, StreamReadable, this);
    // Small fragments, so the reader sees data soon after it was captured.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<uint32_t>(-1);
    attributes.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20000, &spec));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_record(FStream, source.empty() ? nullptr : source.c_str(), &attributes, flags) < 0)
        return false;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(FStream);
        if (state == PA_STREAM_READY) return true;
        if (!PA_STREAM_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(FConnection.Loop());
    }
}

void PulseCapture::Start() {
    if (!FStream) return;
    PulseConnection::Lock lock(FConnection);
    FConnection.Await(pa_stream_cork(
        FStream, 0, [](pa_stream*, int, void* loop) { PulseConnection::Signal(loop); }, FConnection.Loop()));
}

void PulseCapture::Stop() {
    if (!FStream) return;
    PulseConnection::Lock lock(FConnection);
    FConnection.Await(pa_stream_cork(
        FStream, 1, [](pa_stream*, int, void* loop) { PulseConnection::Signal(loop); }, FConnection.Loop()));
}

}  // namespace rovaxwrapper
