// The rip session on generated disc images through the real reader and sinks, track after track
// and with encoders at once: what its caller hears and in which order, the PCM it shows while
// reading, a refused data track, and a cancel during a track.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "audio/ACS_CDROM.h"
#include "audio/RipSession.h"
#include "platform/AppFiles.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;
namespace fs = std::filesystem;

namespace {

// Keeps tmp.rova out of the binary folder that parallel test programs share.
struct ScopedAppFolder {
    explicit ScopedAppFolder(const std::string& folder) : FPrevious(SetAppFileFolderOverride(folder)) {}
    ~ScopedAppFolder() { SetAppFileFolderOverride(FPrevious); }
    const std::string FPrevious;
};

// What the caller heard, each event as one line.
struct Heard {
    std::vector<std::string> lines;
    std::map<int, std::string> pcm;  // blocks read, by track
    int lastWhole = 0;
};

class RipSessionTest : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
    ScopedAppFolder appFolder{dir.Path()};
    std::string out = dir.File("out");
    TComponent owner;

    void OpenDisc(const std::vector<DiscTrack>& disc) {
        tracks = disc;
        images =
            std::make_unique<ScopedCdImages>(std::vector<std::string>{WriteDiscImage(dir.Path(), tracks)});
        TCDIn::RefreshDrives();
        cd = new TCDIn(&owner);
        cd->SetCurrentDrive(cd->DriveCount() - 1);
        fs::create_directory(out);
    }

    RipSessionSettings Settings(const std::vector<int>& numbers, OutputFormat format = OutputFormat::Mp3) {
        RipSessionSettings settings;
        for (int number : numbers)
            settings.tracks.push_back({number, std::string("T").append(std::to_string(number))});
        settings.format = format;
        settings.tags.album = "Album";
        settings.folder = out;
        settings.playlist = true;
        settings.jobs = GetParam();
        return settings;
    }

    RipSessionEvents Listen(Heard& heard, DataTrackAnswer answer = DataTrackAnswer::Abort) {
        RipSessionEvents events;
        events.trackStarted = [&heard](int track, const std::string& title) {
            heard.lines.push_back("started " + std::to_string(track) + " " + title);
        };
        events.progress = [&heard](const RipProgress& now) { heard.lastWhole = now.wholePercent; };
        events.trackFinished = [&heard](int track, int unreadable) {
            heard.lines.push_back("finished " + std::to_string(track) + " " + std::to_string(unreadable));
        };
        events.trackFailed = [&heard](int track, const std::string& error, bool endsRip) {
            heard.lines.push_back("failed " + std::to_string(track) + (endsRip ? " ends: " : ": ") + error);
        };
        events.trackCancelled = [&heard](int track) {
            heard.lines.push_back("cancelled " + std::to_string(track));
        };
        events.dataTrack = [&heard, answer](int track) {
            heard.lines.push_back("data " + std::to_string(track));
            return answer;
        };
        return events;
    }

    // The lines of one kind, in the order they came.
    static std::vector<std::string> Lines(const Heard& heard, const std::string& kind) {
        std::vector<std::string> lines;
        for (const std::string& line : heard.lines)
            if (line.starts_with(kind)) lines.push_back(line);
        return lines;
    }

    void OpenAlbum() {
        OpenDisc({DiscTrack::Seconds(1.5, 300, 500), DiscTrack::Noise(90, 7), DiscTrack::Seconds(1, 700, 0),
                  DiscTrack::Seconds(1.2, 200, 900)});
    }
    void ExpectTwoToFourRipped(const Heard& heard, const RipSummary& summary);

    std::vector<DiscTrack> tracks;
    std::unique_ptr<ScopedCdImages> images;
    TCDIn* cd = nullptr;
};

// Tracks 2 to 4 of an album, started in disc order, each finished once, their files there.
void RipSessionTest::ExpectTwoToFourRipped(const Heard& heard, const RipSummary& summary) {
    EXPECT_EQ(Lines(heard, "started"),
              (std::vector<std::string>{"started 2 T2", "started 3 T3", "started 4 T4"}));
    auto finished = Lines(heard, "finished");
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, (std::vector<std::string>{"finished 2 0", "finished 3 0", "finished 4 0"}));
    EXPECT_EQ(heard.lines.size(), 6u) << heard.lines.back();
    EXPECT_EQ(summary.finished, (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(summary.stopped || summary.folderRefused || summary.refusedDataTrack);
    EXPECT_EQ(heard.lastWhole, 100);
    for (const char* file : {"02 T2.mp3", "03 T3.mp3", "04 T4.mp3"})
        EXPECT_TRUE(fs::exists(out + "/" + file)) << file;
}

TEST_P(RipSessionTest, TracksAreReadInOrderWrittenWholeAndListed) {
    OpenAlbum();
    Heard heard;
    RipSessionSettings settings = Settings({2, 3, 4});
    settings.rippedBefore = {{1, "Vorher"}};
    RipSession session(*cd, settings, Listen(heard));
    EXPECT_EQ(session.TrackAfterTrack(), GetParam() == 1);
    ExpectTwoToFourRipped(heard, session.Run());
    EXPECT_EQ(ReadFileBytes(out + "/MP3 Playlist Album .m3u"),
              "01 Vorher.mp3\r\n02 T2.mp3\r\n03 T3.mp3\r\n04 T4.mp3\r\n");
}

// A caller that watches the blocks read sees the disc's PCM byte for byte, whatever the encoders.
TEST_P(RipSessionTest, TheBlocksReadAreTheDiscs) {
    OpenAlbum();
    Heard heard;
    RipSessionEvents events = Listen(heard);
    events.blockRead = [&heard](int track, const char* pcm, int bytes) {
        heard.pcm[track].append(pcm, bytes);
    };
    RipSession session(*cd, Settings({2, 3, 4}), events);
    EXPECT_FALSE(session.TrackAfterTrack());
    ExpectTwoToFourRipped(heard, session.Run());
    for (int track : {2, 3, 4}) EXPECT_TRUE(heard.pcm[track] == TrackBytes(tracks, track)) << track;
}

TEST_P(RipSessionTest, ADataTrackRefusedEndsTheRipBeforeItWithoutAPlaylist) {
    OpenDisc({DiscTrack::Seconds(1), DiscTrack::Seconds(1), DiscTrack::Data(100), DiscTrack::Seconds(1)});
    Heard heard;
    const RipSummary summary = RipSession(*cd, Settings({1, 2, 3, 4}), Listen(heard)).Run();
    EXPECT_EQ(summary.refusedDataTrack, 3);
    EXPECT_EQ(summary.finished, (std::vector<int>{1, 2}));
    EXPECT_EQ(Lines(heard, "data"), std::vector<std::string>{"data 3"});
    EXPECT_EQ(Lines(heard, "started"), (std::vector<std::string>{"started 1 T1", "started 2 T2"}));
    EXPECT_FALSE(fs::exists(out + "/04 T4.mp3"));
    EXPECT_FALSE(fs::exists(out + "/MP3 Playlist Album .m3u"));

    // Ignored, the data track is ripped as it stands.
    Heard ignoring;
    const RipSummary all =
        RipSession(*cd, Settings({3, 4}, OutputFormat::Wav), Listen(ignoring, DataTrackAnswer::Ignore)).Run();
    EXPECT_EQ(all.finished, (std::vector<int>{3, 4}));
    EXPECT_EQ(ReadFileBytes(out + "/03 T3.wav").substr(44), TrackBytes(tracks, 3));
}

// A cancel while the long second track is read: the first is written, the second given up and its
// file removed, the rest never begun; the playlist lists what was written.
TEST_P(RipSessionTest, ACancelGivesUpTheTrackBeingReadAndKeepsTheTracksReadWhole) {
    OpenDisc({DiscTrack::Seconds(1), DiscTrack::Seconds(300), DiscTrack::Seconds(1), DiscTrack::Seconds(1)});
    Heard heard;
    RipSession* running = nullptr;
    RipSessionEvents events = Listen(heard);
    events.progress = [&running](const RipProgress& now) {
        if (now.track == 2 && now.trackPercent >= 2 && running) running->Cancel();
    };
    RipSession session(*cd, Settings({1, 2, 3, 4}), events);
    running = &session;
    const RipSummary summary = session.Run();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.finished, std::vector<int>{1});
    EXPECT_EQ(summary.notFinished, 3);
    EXPECT_EQ(Lines(heard, "cancelled"), std::vector<std::string>{"cancelled 2"});
    EXPECT_EQ(Lines(heard, "started"), (std::vector<std::string>{"started 1 T1", "started 2 T2"}));
    EXPECT_FALSE(fs::exists(out + "/02 T2.mp3"));
    EXPECT_EQ(ReadFileBytes(out + "/MP3 Playlist Album .m3u"), "01 T1.mp3\r\n");
    // No temporary file of the reader is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Encoders, RipSessionTest, ::testing::Values(1, 3), [](const auto& test) {
    return test.param == 1 ? "TrackAfterTrack" : "ThreeAtOnce";
});

}  // namespace
