// `rova rip --jobs N` on generated album images: the same files as track after track, a track
// that cannot be written fails alone, and Ctrl+C leaves only whole files.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <filesystem>

#include "platform/MainThread.h"
#include "support/ChildProcess.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova::test;
namespace fs = std::filesystem;

namespace {

std::vector<DiscTrack> Album(int tracks, double seconds) {
    std::vector<DiscTrack> album;
    for (int i = 0; i < tracks; ++i)
        album.push_back(DiscTrack::Seconds(seconds, 300.0 + 70 * i, 500.0 + 30 * i));
    return album;
}

std::string DecodedPcm(const std::string& file) {
    const auto r = RunCommand({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-"});
    EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    return r.out;
}

int16_t SampleAt(const std::string& pcm, size_t byte) {
    return static_cast<int16_t>(static_cast<uint8_t>(pcm[byte]) | static_cast<uint8_t>(pcm[byte + 1]) << 8);
}

// Decibels of the original's power over the power of what encoding and decoding changed (16-bit
// little-endian PCM).
double SignalToErrorDb(const std::string& original, const std::string& decoded) {
    double signal = 0;
    double error = 0;
    const size_t bytes = std::min(original.size(), decoded.size()) & ~size_t{1};
    for (size_t byte = 0; byte < bytes; byte += 2) {
        const double wanted = SampleAt(original, byte);
        const double difference = wanted - SampleAt(decoded, byte);
        signal += wanted * wanted;
        error += difference * difference;
    }
    return 10 * std::log10(signal / error);
}

std::string Tags(const std::string& file) {
    const auto r = RunCommand({"ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of",
                               "default=noprint_wrappers=1", file});
    EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    return r.out;
}

class ParallelRip : public ::testing::Test {
protected:
    TempDir dir;
    std::string Folder(const std::string& name) {
        fs::create_directory(dir.File(name));
        return dir.File(name);
    }
    CommandResult Rova(const std::vector<std::string>& args) {
        std::vector<std::string> argv{BinaryFolder() + "/rova", "rip"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCommand(argv);
    }
};

TEST_F(ParallelRip, FourEncodersWriteWhatOneWrites) {
    ScopedCdImages images({WriteDiscImage(dir.Path(), Album(6, 1.5))});
    for (const std::string format : {"mp3", "ogg"}) {
        const std::string one = Folder("one-" + format);
        const std::string four = Folder("four-" + format);
        const std::vector<std::string> common{
            "--tracks", "all",      "--format",        format,   "--album", "Album",     "--artist",
            "Künstler", "--titles", "Eins|Zwei||Vier", "--year", "2001",    "--playlist"};
        auto args = common;
        args.insert(args.end(), {"--jobs", "1", "--out", one});
        auto r = Rova(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        args = common;
        args.insert(args.end(), {"--jobs", "4", "--out", four});
        r = Rova(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(one))
            names.push_back(entry.path().filename().string());
        ASSERT_EQ(names.size(), 9u) << format;  // six tracks, the playlist, the log and the cue sheet
        for (const std::string& name : names) {
            const std::string ours = four + "/" + name;
            ASSERT_TRUE(fs::exists(ours)) << name;
            if (name.ends_with(".log")) continue;  // dated to the minute
            if (name.ends_with(".m3u") || name.ends_with(".cue")) {
                EXPECT_EQ(ReadFileBytes(ours), ReadFileBytes(one + "/" + name));
                continue;
            }
            EXPECT_EQ(Tags(ours), Tags(one + "/" + name)) << name;
            const std::string pcm = DecodedPcm(ours);
            EXPECT_GT(pcm.size(), 44100u * 4) << name;
            EXPECT_TRUE(pcm == DecodedPcm(one + "/" + name)) << name;
        }
    }
}

// Lossy, yet close to the disc's samples: samples with their bytes swapped would be as far from them as
// unrelated noise, below 0 dB.
TEST_F(ParallelRip, NoiseLikeDiscsAreEncodedFromTheirExactSamples) {
    for (const NamedDisc& disc : NoiseLikeDiscs()) {
        ScopedCdImages images({WriteDiscImage(dir.Path(), disc.tracks)});
        const std::string out = Folder("out");
        const auto r =
            Rova({"--tracks", "all", "--jobs", "4", "--format", "ogg", "--quality", "100", "--out", out});
        ASSERT_EQ(r.exitCode, 0) << disc.name << ": " << r.err;
        for (int track = 1; track <= static_cast<int>(disc.tracks.size()); ++track) {
            const std::string original = TrackBytes(disc.tracks, track);
            const std::string decoded = DecodedPcm(out + "/" + UntitledTrackFile(track, "ogg"));
            EXPECT_EQ(decoded.size(), original.size()) << disc.name << ", track " << track;
            EXPECT_GT(SignalToErrorDb(original, decoded), 15.0) << disc.name << ", track " << track;
        }
    }
}

TEST_F(ParallelRip, ATrackThatCannotBeWrittenFailsAlone) {
    ScopedCdImages images({WriteDiscImage(dir.Path(), Album(5, 1))});
    const std::string out = Folder("out");
    fs::create_directory(out + "/" + UntitledTrackFile(2, "mp3"));  // a folder where the file should go

    const auto r = Rova({"--tracks", "all", "--jobs", "3", "--out", out, "--playlist"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Track 2:"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(out + "/" + UntitledTrackFile(2, "mp3")));
    std::string playlist;
    for (int track : {1, 3, 4, 5}) {
        EXPECT_NEAR(DecodedPcm(out + "/" + UntitledTrackFile(track, "mp3")).size() / 176400.0, 1.0, 0.06)
            << track;
        playlist += UntitledTrackFile(track, "mp3") + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(out + "/MP3 Playlist  .m3u"), playlist);
}

TEST_F(ParallelRip, CtrlCLeavesOnlyWholeFiles) {
    constexpr int kTracks = 12;
    constexpr double kSeconds = 20;
    ScopedCdImages images({WriteDiscImage(dir.Path(), Album(kTracks, kSeconds))});
    const std::string out = Folder("out");
    ChildProcess rova(
        {BinaryFolder() + "/rova", "rip", "--tracks", "all", "--jobs", "2", "--out", out, "--playlist"}, {},
        dir.File("rova.log"));
    // Encoding has begun once the first file is there.
    rova::PumpUntil([&] { return fs::exists(out + "/" + UntitledTrackFile(1, "mp3")) || !rova.Running(); },
                    60000);
    ASSERT_TRUE(rova.Running()) << ReadFileBytes(dir.File("rova.log"));
    kill(rova.Pid(), SIGINT);
    EXPECT_EQ(rova.Wait(60000), 1);
    const std::string log = ReadFileBytes(dir.File("rova.log"));
    EXPECT_NE(log.find("abgebrochen"), std::string::npos) << log;

    std::string playlist;
    int whole = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".m3u")) continue;
        ASSERT_TRUE(name.ends_with(".mp3")) << name;  // no temporary file is left
        EXPECT_NEAR(DecodedPcm(entry.path().string()).size() / 176400.0, kSeconds, 0.06) << name;
        ++whole;
    }
    EXPECT_LT(whole, kTracks);
    for (int track = 1; track <= kTracks; ++track)
        if (fs::exists(out + "/" + UntitledTrackFile(track, "mp3")))
            playlist += UntitledTrackFile(track, "mp3") + "\r\n";
    EXPECT_EQ(ReadFileBytes(out + "/MP3 Playlist  .m3u"), playlist);
}

}  // namespace
