#include "tags/RipReplayGain.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "audio/RipNaming.h"
#include "loudness/ReplayGainTags.h"
#include "platform/MainThread.h"
#include "tags/TagFieldsWriter.h"

namespace rova::tags {

namespace {

constexpr int kCdSampleRate = 44100;

}  // namespace

TRipReplayGain::TRipReplayGain(const RipSessionSettings& settings) : FFormat(settings.format) {
    for (const RipSessionTrack& track : settings.tracks)
        FTracks[track.number].path =
            (std::filesystem::path(settings.folder) / RipFileName(track.number, track.title, settings.format))
                .string();
}

TRipReplayGain::~TRipReplayGain() = default;

void TRipReplayGain::Watch(RipSessionEvents& events) {
    if (!CarriesTagFields(FFormat)) return;
    events.blockRead = [this, told = std::move(events.blockRead)](int track, const char* pcm, int bytes) {
        if (told) told(track, pcm, bytes);
        BlockRead(track, pcm, bytes);
    };
    events.trackFinished = [this, told = std::move(events.trackFinished)](int track, int unreadable) {
        if (const auto found = FTracks.find(track); found != FTracks.end()) {
            found->second.kept = true;
            found->second.whole = unreadable == 0;
        }
        if (told) told(track, unreadable);
    };
}

void TRipReplayGain::BlockRead(int track, const char* pcm, int bytes) {
    const auto found = FTracks.find(track);
    if (found == FTracks.end()) return;
    const std::lock_guard lock(FMetersLock);
    auto& meter = found->second.meter;
    if (!meter) meter = std::make_unique<loudness::TLoudnessMeter>(kCdSampleRate);
    meter->Add(reinterpret_cast<const uint8_t*>(pcm), static_cast<size_t>(bytes));
}

TagFields TRipReplayGain::FieldsOf(const Track& track, const loudness::LoudnessFigures& album) const {
    const loudness::LoudnessFigures figures =
        track.meter ? loudness::TrackFigures(track.meter->Result()) : loudness::LoudnessFigures{};
    return FFormat == OutputFormat::Opus ? loudness::OpusR128Tags(figures, album)
                                         : loudness::ReplayGainTags(figures, album);
}

std::vector<std::string> TRipReplayGain::WriteTags() {
    std::vector<std::string> errors;
    if (!CarriesTagFields(FFormat)) return errors;
    std::vector<loudness::TrackLoudness> wholeTracks;
    {
        const std::lock_guard lock(FMetersLock);
        for (const auto& [number, track] : FTracks)
            if (track.kept && track.whole && track.meter) wholeTracks.push_back(track.meter->Result());
    }
    const loudness::LoudnessFigures album = loudness::AlbumFigures(wholeTracks);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (const auto& [number, track] : FTracks) {
            if (!track.kept) continue;
            try {
                WriteTagFields(FFormat, track.path, FieldsOf(track, album));
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        }
        done = true;
        WakeMainThread();
    });
    PumpUntilNotified([&] { return done.load(); });
    writer.join();
    return errors;
}

}  // namespace rova::tags
