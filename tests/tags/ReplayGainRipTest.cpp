// ReplayGain values written by rips: tones and noise ripped from a disc image by `rova rip` in each
// format that carries them, the values read back by the format's own tool and by mutagen and set
// beside ffmpeg's ebur128 measurement of the disc's samples (loudgain's for the album); tracks not
// read whole count for no album.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "TagReaders.h"
#include "support/DiscImage.h"
#include "support/FlacOpusChecks.h"
#include "support/LoudnessSignals.h"
#include "support/TestTools.h"
#include "tags/RipReplayGain.h"

using namespace rova::test;

namespace {

constexpr double kToleranceDb = 0.1;
constexpr int kCdRate = 44100;

Pcm PcmOf(const std::string& bytes) {
    Pcm pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

double PeakOf(const Pcm& pcm) {
    int peak = 0;
    for (int16_t sample : pcm) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / 32768.0;
}

double Gain(const std::string& text) {
    return std::stod(text);  // "-6.52 dB"
}

class ReplayGainRip : public ::testing::Test {
protected:
    TempDir dir;
    // A tone, seeded noise (louder), a tone with a quiet start.
    std::vector<DiscTrack> tracks{DiscTrack::Seconds(4, 1000, 1000), DiscTrack::Noise(3 * 75, 2026),
                                  [] {
                                      DiscTrack t = DiscTrack::Seconds(4, 200, 300);
                                      t.silentFrames = 75;
                                      return t;
                                  }()};
    std::string cue = WriteDiscImage(dir.Path(), tracks);
    ScopedCdImages images{{cue}};

    FfmpegLoudness Reference(const Pcm& pcm) { return MeasureWithFfmpeg(pcm, kCdRate, dir.File("signal.raw")); }
    Pcm Track(int number) const { return PcmOf(TrackBytes(tracks, number)); }

    // The ReplayGain values of the tracks 1 to `count` of a rip into `out`, their blocks fed as the
    // session sends them while it reads (several sectors at a time), then finished with the
    // unreadable sectors given for each (a track not listed is not finished).
    std::vector<std::string> WriteValues(rova::OutputFormat format, const std::string& out, int count,
                                         const std::map<int, int>& finished) {
        rova::RipSessionSettings settings;
        settings.format = format;
        settings.folder = out;
        for (int track = 1; track <= count; ++track) settings.tracks.push_back({track, "Titel"});
        rova::tags::TRipReplayGain replayGain(settings);
        rova::RipSessionEvents events;
        replayGain.Watch(events);
        constexpr size_t kBlock = 2352 * 13;
        for (int track = 1; track <= count; ++track) {
            const std::string bytes = TrackBytes(tracks, track);
            for (size_t at = 0; at < bytes.size(); at += kBlock)
                events.blockRead(track, bytes.data() + at, static_cast<int>(std::min(kBlock, bytes.size() - at)));
        }
        for (const auto& [track, unreadable] : finished) events.trackFinished(track, unreadable);
        return replayGain.WriteTags();
    }

    std::string Rip(const std::string& format, std::vector<std::string> extra = {}) {
        const std::string out = dir.File(format);
        std::filesystem::create_directory(out);
        std::vector<std::string> argv{BinaryFolder() + "/rova", "rip", "--tracks", "all", "--out", out,
                                      "--format", format, "--jobs", "2"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const CommandResult rip = RunCommand(argv);
        EXPECT_EQ(rip.exitCode, 0) << rip.err;
        return out;
    }
};

TEST_F(ReplayGainRip, TrackAndAlbumValuesAgreeWithEbur128InEveryFormat) {
    std::vector<FfmpegLoudness> reference;
    for (int track = 1; track <= 3; ++track) reference.push_back(Reference(Track(track)));
    // loudgain gates over the blocks of all tracks as the album value does; ffmpeg on the tracks
    // joined would measure blocks across their borders too.
    const double albumLufs = MeasureAlbumWithLoudgain({Track(1), Track(2), Track(3)}, kCdRate, dir.Path()).back();
    const double albumPeak = std::max({PeakOf(Track(1)), PeakOf(Track(2)), PeakOf(Track(3))});

    for (const std::string format : {"flac", "ogg", "mp3", "opus"}) {
        SCOPED_TRACE(format);
        const std::string out = Rip(format);
        for (int track = 1; track <= 3; ++track) {
            SCOPED_TRACE(track);
            const std::string file = out + "/" + UntitledTrackFile(track, format);
            const double integrated = reference[static_cast<size_t>(track - 1)].integratedLufs;
            for (const TagMap& read : {ToolTags(file), MutagenTags(file)}) {
                if (format == "opus") {
                    EXPECT_NEAR(std::stoi(read.at("R128_TRACK_GAIN")) / 256.0, -23.0 - integrated, kToleranceDb);
                    EXPECT_NEAR(std::stoi(read.at("R128_ALBUM_GAIN")) / 256.0, -23.0 - albumLufs, kToleranceDb);
                    EXPECT_EQ(read.count("REPLAYGAIN_TRACK_GAIN"), 0u);
                    continue;
                }
                EXPECT_NEAR(Gain(read.at("REPLAYGAIN_TRACK_GAIN")), -18.0 - integrated, kToleranceDb);
                EXPECT_NEAR(std::stod(read.at("REPLAYGAIN_TRACK_PEAK")), PeakOf(Track(track)), 1e-6);
                EXPECT_NEAR(Gain(read.at("REPLAYGAIN_ALBUM_GAIN")), -18.0 - albumLufs, kToleranceDb);
                EXPECT_NEAR(std::stod(read.at("REPLAYGAIN_ALBUM_PEAK")), albumPeak, 1e-6);
            }
            if (format == "flac") {
                EXPECT_TRUE(FlacDecoded(file) == TrackBytes(tracks, track));
            }
        }
    }
}

TEST_F(ReplayGainRip, NoReplayGainAndWaveLeaveTheFilesWithoutValues) {
    const std::string flac = Rip("flac", {"--no-replaygain"}) + "/" + UntitledTrackFile(1, "flac");
    EXPECT_EQ(ToolTags(flac).count("REPLAYGAIN_TRACK_GAIN"), 0u);
    const std::string wav = Rip("wav") + "/" + UntitledTrackFile(1, "wav");
    EXPECT_TRUE(ReadFileBytes(wav).substr(44) == TrackBytes(tracks, 1));
}

// The session's events as a rip sends them: track 2 with sectors it could not read, track 3
// cancelled (its file gone, as the session removes it).
TEST_F(ReplayGainRip, OnlyTracksReadWholeMakeTheAlbumValue) {
    const std::string out = Rip("flac", {"--no-replaygain"});
    std::filesystem::remove(out + "/" + UntitledTrackFile(3, "flac"));
    EXPECT_TRUE(WriteValues(rova::OutputFormat::Flac, out, 3, {{1, 0}, {2, 75}}).empty());

    const FfmpegLoudness albumOfOne = Reference(Track(1));
    for (int track = 1; track <= 2; ++track) {
        SCOPED_TRACE(track);
        const TagMap tags = ToolTags(out + "/" + UntitledTrackFile(track, "flac"));
        EXPECT_NEAR(Gain(tags.at("REPLAYGAIN_TRACK_GAIN")), -18.0 - Reference(Track(track)).integratedLufs,
                    kToleranceDb);
        EXPECT_NEAR(Gain(tags.at("REPLAYGAIN_ALBUM_GAIN")), -18.0 - albumOfOne.integratedLufs, kToleranceDb);
        EXPECT_NEAR(std::stod(tags.at("REPLAYGAIN_ALBUM_PEAK")), PeakOf(Track(1)), 1e-6);
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/" + UntitledTrackFile(3, "flac")));
}

TEST_F(ReplayGainRip, AFileThatCannotBeTaggedIsToldAndTheOthersAreTagged) {
    const std::string out = Rip("ogg", {"--no-replaygain"});
    WriteFileBytes(out + "/" + UntitledTrackFile(2, "ogg"), "kaputt");
    const std::vector<std::string> errors = WriteValues(rova::OutputFormat::OggVorbis, out, 2, {{1, 0}, {2, 0}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(UntitledTrackFile(2, "ogg")), std::string::npos) << errors[0];
    EXPECT_EQ(ReadFileBytes(out + "/" + UntitledTrackFile(2, "ogg")), "kaputt");
    EXPECT_EQ(ToolTags(out + "/" + UntitledTrackFile(1, "ogg")).count("REPLAYGAIN_ALBUM_GAIN"), 1u);
}

}  // namespace
