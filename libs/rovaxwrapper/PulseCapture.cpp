#include "rovaxwrapper/PulseCapture.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "pulseclient/PulseLibrary.h"
#include "pulseclient/ServerSource.h"

namespace rovaxwrapper {

using pulseclient::PulseConnection;

namespace {

struct SourceListing {
    pa_threaded_mainloop* loop;
    std::vector<SourceInfo>* sources;
    std::vector<uint32_t>* monitorOf;
};

}  // namespace

bool PulseCapture::Connect() {
    return FConnection.Connect();
}

std::vector<SourceInfo> PulseCapture::Sources() {
    std::vector<SourceInfo> sources;
    std::vector<uint32_t> monitorOf;
    if (!FConnection.Connected()) return sources;
    SourceListing listing{FConnection.Loop(), &sources, &monitorOf};
    PulseConnection::Lock lock(FConnection);
    FConnection.Await(pulseclient::Pulse().pa_context_get_source_info_list(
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

bool PulseCapture::OpenStream(const std::string& source, int bitsPerSample, int sampleRate, int channels,
                              size_t ringBytes) {
    if (!FConnection.Connected() || FStream) return false;
    const pulseclient::RecordFormat format{bitsPerSample, sampleRate, channels};
    auto stream = std::make_unique<pulseclient::RecordStream>(FConnection);
    // Small fragments, so the reader sees data soon after it was captured.
    constexpr unsigned kFragmentMicroseconds = 20000;
    // The ring outlasts a stalling reader, whatever size the caller asked for.
    if (ringBytes == 0 ||
        stream->Open(source, format, std::max(ringBytes, pulseclient::ReaderStallReserveBytes(format)),
                     kFragmentMicroseconds) != 0)
        return false;
    FStream = std::move(stream);
    return true;
}

void PulseCapture::Start() {
    if (FStream) FStream->Start();
}

void PulseCapture::Stop() {
    if (FStream) FStream->Stop();
}

}  // namespace rovaxwrapper
