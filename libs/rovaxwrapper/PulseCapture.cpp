#include "rovaxwrapper/PulseCapture.h"

#include <pulse/pulseaudio.h>

namespace rovaxwrapper {

namespace {

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : FLoop(loop) { pa_threaded_mainloop_lock(FLoop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(FLoop); }

private:
    pa_threaded_mainloop* FLoop;
};

struct SourceListing {
    pa_threaded_mainloop* loop;
    std::vector<SourceInfo>* sources;
};

}  // namespace

void PulseCapture::Signal(void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

PulseCapture::~PulseCapture() {
    if (!FLoop) return;
    {
        LoopLock lock(FLoop);
        if (FStream) {
            pa_stream_disconnect(FStream);
            pa_stream_unref(FStream);
        }
        if (FContext) {
            pa_context_disconnect(FContext);
            pa_context_unref(FContext);
        }
    }
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
}

bool PulseCapture::Connect() {
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop || pa_threaded_mainloop_start(FLoop) < 0) return false;
    LoopLock lock(FLoop);
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Rova Recorder");
    if (!FContext) return false;
    pa_context_set_state_callback(
        FContext, [](pa_context*, void* loop) { Signal(loop); }, FLoop);
    if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(FContext);
        if (state == PA_CONTEXT_READY) return true;
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(FLoop);
    }
}

void PulseCapture::Await(pa_operation* operation) {
    if (!operation) return;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(FLoop);
    pa_operation_unref(operation);
}

std::vector<SourceInfo> PulseCapture::Sources() {
    std::vector<SourceInfo> sources;
    if (!FContext) return sources;
    SourceListing listing{FLoop, &sources};
    LoopLock lock(FLoop);
    Await(pa_context_get_source_info_list(
        FContext,
        [](pa_context*, const pa_source_info* info, int end, void* data) {
            auto* into = static_cast<SourceListing*>(data);
            if (!end && info)
                into->sources->push_back({info->name, info->description ? info->description : info->name});
            if (end) Signal(into->loop);
        },
        &listing));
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
    if (!FContext || FStream) return false;
    pa_sample_spec spec{};
    spec.format = bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = static_cast<uint32_t>(sampleRate);
    spec.channels = static_cast<uint8_t>(channels);
    if ((bitsPerSample != 8 && bitsPerSample != 16) || !pa_sample_spec_valid(&spec) || ringBytes == 0)
        return false;
    FRing = std::make_unique<CaptureRing>(ringBytes);
    LoopLock lock(FLoop);
    FStream = pa_stream_new(FContext, "Aufnahme", &spec, nullptr);
    if (!FStream) return false;
    pa_stream_set_state_callback(
        FStream, [](pa_stream*, void* loop) { Signal(loop); }, FLoop);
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
        pa_threaded_mainloop_wait(FLoop);
    }
}

void PulseCapture::Start() {
    if (!FStream) return;
    LoopLock lock(FLoop);
    Await(pa_stream_cork(
        FStream, 0, [](pa_stream*, int, void* loop) { Signal(loop); }, FLoop));
}

void PulseCapture::Stop() {
    if (!FStream) return;
    LoopLock lock(FLoop);
    Await(pa_stream_cork(
        FStream, 1, [](pa_stream*, int, void* loop) { Signal(loop); }, FLoop));
}

}  // namespace rovaxwrapper
