#include "verify/RipVerifier.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "audio/CdRangeRead.h"
#include "audio/RipNaming.h"
#include "verify/AccurateRipClient.h"
#include "verify/AccurateRipIds.h"
#include "verify/CueSheet.h"

namespace rova::verify {

namespace {

// The format with the setting its encoder ran with: "MP3, 192 kBit/s".
std::string FormatSettings(OutputFormat format, const RipTags& tags) {
    const std::string name = DisplayName(format);
    switch (format) {
        case OutputFormat::Mp3:
            return name + ", " + std::to_string(tags.mp3Kbps) + " kBit/s";
        case OutputFormat::OggVorbis:
            return name + ", Qualität " + std::to_string(tags.vorbisQuality);
        case OutputFormat::Wav:
            return name + ", 16 Bit, 44100 Hz, Stereo";
        case OutputFormat::Flac:
            return name + ", Stufe " + std::to_string(tags.flacLevel);
        case OutputFormat::Opus:
            break;
    }
    return name + ", " + std::to_string(tags.opusKbps) + " kBit/s";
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

TRipVerifier::TRipVerifier(const RipSessionSettings& session, DiscToc toc, std::string drive, int readOffset)
    : FSession(session), FToc(std::move(toc)), FDrive(std::move(drive)), FReadOffset(readOffset) {
    for (const RipSessionTrack& track : FSession.tracks) {
        const std::optional<size_t> index = FToc.IndexOf(track.number);
        if (!index || !FToc.tracks[*index].audio) continue;
        const size_t ordinal = FToc.AudioOrdinalOf(*index);
        FTracks.emplace(track.number,
                        TrackRecord{RipFileName(track.number, track.title, FSession.format), track.title, ordinal,
                                    TTrackChecksumAccumulator(FToc.PositionOf(ordinal), FToc.SamplesOf(*index)),
                                    std::nullopt, false, 0});
    }
}

void TRipVerifier::ReadTestCopies(TCDIn& cd) {
    for (auto& [number, record] : FTracks) {
        TTrackChecksumAccumulator test(TrackPosition::Middle, 0);  // only its CRC32 counts
        ReadCdTracksBeside(cd, number, number, [&test](const char* pcm, int bytes) {
            test.Add(reinterpret_cast<const uint8_t*>(pcm), static_cast<size_t>(bytes));
        });
        record.testCrc32 = test.Result().crc32;
    }
}

void TRipVerifier::Watch(RipSessionEvents& events) {
    events.blockRead = [this](int track, const char* pcm, int bytes) { BlockRead(track, pcm, bytes); };
    events.trackFinished = [this, told = std::move(events.trackFinished)](int track, int unreadable) {
        if (const auto found = FTracks.find(track); found != FTracks.end()) {
            found->second.finished = true;
            found->second.unreadableSectors = unreadable;
        }
        if (told) told(track, unreadable);
    };
}

void TRipVerifier::BlockRead(int track, const char* pcm, int bytes) {
    const auto found = FTracks.find(track);  // the map itself is not changed while the rip runs
    if (found == FTracks.end()) return;
    const std::lock_guard lock(FChecksumsLock);
    found->second.checksums.Add(reinterpret_cast<const uint8_t*>(pcm), static_cast<size_t>(bytes));
}

std::vector<RipTrackReport> TRipVerifier::Finish() {
    FVerified.clear();
    const std::lock_guard lock(FChecksumsLock);
    bool anyFinished = false;
    for (const auto& [number, record] : FTracks) anyFinished = anyFinished || record.finished;
    if (!anyFinished) return FVerified;
    const AccurateRipLookup lookup = TAccurateRipClient().Lookup(ComputeAccurateRipIds(FToc));
    FLookupNote = lookup.message;
    for (const auto& [number, record] : FTracks) {
        if (!record.finished) continue;
        const TrackChecksums sums = record.checksums.Result();
        FVerified.push_back({number, record.fileName, sums, record.testCrc32,
                             JudgeTrack(lookup, record.audioOrdinal, sums), record.unreadableSectors});
        if (trackVerified) trackVerified(FVerified.back());
    }
    return FVerified;
}

std::string TRipVerifier::Summary() const {
    return FVerified.empty() ? std::string() : RipResultText(FVerified);
}

std::string TRipVerifier::WriteLogAndCue() const {
    if (FVerified.empty()) return {};
    const RipTags& tags = FSession.tags;
    const RipLogInput log{.programVersion = "Rova Recorder 2.1",
                          .date = Now(),
                          .drive = FDrive,
                          .readOffset = FReadOffset,
                          .formatSettings = FormatSettings(FSession.format, tags),
                          .toc = FToc,
                          .accurateRipNote = FLookupNote,
                          .tracks = FVerified};
    CueSheetInput cue{.title = tags.album,
                      .performer = tags.artist,
                      .date = tags.year,
                      .cddbId = ComputeAccurateRipIds(FToc).cddb,
                      .toc = FToc,
                      .tracks = {}};
    for (const RipTrackReport& track : FVerified)
        cue.tracks.push_back({track.number, track.fileName, FTracks.at(track.number).title, tags.artist});
    if (std::string error = WriteBesideFiles(RipRecordFileName(tags.album, "log"), WriteRipLog(log)); !error.empty())
        return error;
    return WriteBesideFiles(RipRecordFileName(tags.album, "cue"), WriteCueSheet(cue));
}

std::string TRipVerifier::WriteBesideFiles(const std::string& fileName, const std::string& text) const {
    const std::string path = (std::filesystem::path(FSession.folder) / fileName).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) return "Die Datei " + path + " kann nicht geschrieben werden.";
    return {};
}

}  // namespace rova::verify
