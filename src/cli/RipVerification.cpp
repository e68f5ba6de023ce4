#include "cli/RipVerification.h"

#include <ctime>
#include <fstream>
#include <iostream>

#include "audio/RipNaming.h"
#include "verify/AccurateRipClient.h"
#include "verify/AccurateRipIds.h"
#include "verify/CueSheet.h"
#include "verify/RipLog.h"

namespace rova::cli {

namespace {

using namespace verify;

std::string FormatSettings(const RipOptions& options) {
    switch (options.format) {
        case OutputFormat::Mp3:
            return "MP3, " + std::to_string(options.bitrate) + " kBit/s";
        case OutputFormat::OggVorbis:
            return "Ogg Vorbis, Qualität " + std::to_string(options.quality);
        case OutputFormat::Wav:
            return "WAV, 16 Bit, 44100 Hz, Stereo";
        case OutputFormat::Flac:
            return "FLAC";
        case OutputFormat::Opus:
            break;
    }
    return "Opus";
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

}  // namespace

TRipVerification::TRipVerification(const RipOptions& options, DiscToc toc, std::vector<RipSessionTrack> tracks,
                                   std::string drive)
    : FOptions(options), FToc(std::move(toc)), FDrive(std::move(drive)) {
    const std::vector<DiscTocTrack> audio = FToc.AudioTracks();
    for (size_t ordinal = 0; ordinal < audio.size(); ++ordinal)
        for (const RipSessionTrack& track : tracks) {
            if (track.number != audio[ordinal].number) continue;
            size_t index = 0;
            while (FToc.tracks[index].number != track.number) ++index;
            const int64_t samples = int64_t(FToc.EndOf(index) - FToc.tracks[index].start) * kSamplesPerSector;
            FTracks.emplace(track.number,
                            TrackRecord{RipFileName(track.number, track.title, options.format), track.title, ordinal,
                                        TTrackChecksumAccumulator(FToc.PositionOf(ordinal), samples)});
        }
}

void TRipVerification::Watch(RipSessionEvents& events) {
    events.blockRead = [this](int track, const char* pcm, int bytes) { BlockRead(track, pcm, bytes); };
    events.trackFinished = [this, told = std::move(events.trackFinished)](int track, int unreadable) {
        if (const auto found = FTracks.find(track); found != FTracks.end()) {
            found->second.finished = true;
            found->second.unreadableSectors = unreadable;
        }
        if (told) told(track, unreadable);
    };
}

void TRipVerification::BlockRead(int track, const char* pcm, int bytes) {
    const auto found = FTracks.find(track);  // the map itself is not changed while the rip runs
    if (found == FTracks.end()) return;
    const std::lock_guard lock(FChecksumsLock);
    found->second.checksums.Add(reinterpret_cast<const uint8_t*>(pcm), static_cast<size_t>(bytes));
}

std::string TRipVerification::Finish() {
    const std::lock_guard lock(FChecksumsLock);
    bool anyFinished = false;
    for (const auto& [number, record] : FTracks) anyFinished = anyFinished || record.finished;
    if (!anyFinished) return {};
    const AccurateRipLookup lookup = TAccurateRipClient().Lookup(ComputeAccurateRipIds(FToc));
    std::map<int, TrackVerdict> verdicts;
    for (const auto& [number, record] : FTracks) {
        if (!record.finished) continue;
        const TrackChecksums sums = record.checksums.Result();
        verdicts[number] = JudgeTrack(lookup, record.audioOrdinal, sums);
        std::cout << TrackResultLine(number, sums, verdicts[number]) << '\n';
    }
    std::cout.flush();
    return WriteRecords(lookup, verdicts);
}

std::string TRipVerification::WriteRecords(const AccurateRipLookup& lookup,
                                           const std::map<int, TrackVerdict>& verdicts) const {
    RipLogInput log{.programVersion = "Rova Recorder 2.1",
                    .date = Now(),
                    .drive = FDrive,
                    .readOffset = 0,
                    .formatSettings = FormatSettings(FOptions),
                    .toc = FToc,
                    .accurateRipNote = lookup.message,
                    .tracks = {}};
    CueSheetInput cue{.title = FOptions.album,
                      .performer = FOptions.artist,
                      .date = FOptions.year,
                      .cddbId = ComputeAccurateRipIds(FToc).cddb,
                      .toc = FToc,
                      .tracks = {}};
    for (const auto& [number, verdict] : verdicts) {
        const TrackRecord& record = FTracks.at(number);
        log.tracks.push_back({number, record.fileName, record.checksums.Result(), std::nullopt, verdict,
                              record.unreadableSectors});
        cue.tracks.push_back({number, record.fileName, record.title, FOptions.artist});
    }
    if (std::string error = WriteBesideFiles(RipRecordFileName(FOptions.album, "log"), WriteRipLog(log));
        !error.empty())
        return error;
    return WriteBesideFiles(RipRecordFileName(FOptions.album, "cue"), WriteCueSheet(cue));
}

std::string TRipVerification::WriteBesideFiles(const std::string& fileName, const std::string& text) const {
    const std::string path = FOptions.outDir + "/" + fileName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) return "Die Datei " + path + " kann nicht geschrieben werden.";
    return {};
}

}  // namespace rova::cli
