// TCDIn over libcdrip on generated disc images: track information, the checks of OpenInput,
// exact PCM, and damaged images.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/ACS_CDROM.h"
#include "audio/ACS_Wave.h"
#include "audio/CDRip.h"
#include "platform/AppFiles.h"
#include "platform/DynamicLibrary.h"
#include "platform/MainThread.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova;
using namespace rova::test;

namespace {

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EACSException& e) {
        return e.what();
    }
    return "(no error)";
}

// Reads the whole open range in sink-sized pieces.
std::string ReadAll(TCDIn& cd) {
    std::string bytes;
    char buffer[16384];
    while (int n = cd.ReadData(buffer, sizeof buffer)) {
        EXPECT_GT(n, 0);
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// Keeps tmp.rova out of the binary folder that parallel test programs share.
struct ScopedAppFolder {
    explicit ScopedAppFolder(const std::string& folder) : FPrevious(SetAppFileFolderOverride(folder)) {}
    ~ScopedAppFolder() { SetAppFileFolderOverride(FPrevious); }
    const std::string FPrevious;
};

class CDIn : public ::testing::Test {
protected:
    TempDir dir;
    ScopedAppFolder appFolder{dir.Path()};
    // 1:00:37 audio, 0:16:34 data, 0:02:00 audio.
    std::vector<DiscTrack> tracks{DiscTrack::Frames(4537, 440, 880), DiscTrack::Data(1234),
                                  DiscTrack::Frames(150, 1000, 250)};
    std::string cue = WriteDiscImage(dir.Path(), tracks);
    ScopedCdImages images{{cue}};
    TComponent owner;
    TCDIn* cd = new TCDIn(&owner);

    void SetUp() override { cd->SetCurrentDrive(cd->DriveCount() - 1); }
    void SelectRange(int start, int end) {
        cd->SetStartTrack(start);
        cd->SetEndTrack(end);
    }
};

TEST_F(CDIn, TrackInformationComesFromTheTableOfContents) {
    EXPECT_EQ(cd->TrackCount(), 3);
    EXPECT_EQ(cd->DriveName(), cue);
    struct Expected {
        int track, minutes, seconds, frames, isData;
    };
    for (const Expected& e : {Expected{1, 1, 0, 37, 0}, Expected{2, 0, 16, 34, 1}, Expected{3, 0, 2, 0, 0}}) {
        const TCDTrackInfo info = cd->TrackInfo(e.track);
        EXPECT_EQ(info.Minutes, e.minutes) << e.track;
        EXPECT_EQ(info.Seconds, e.seconds) << e.track;
        EXPECT_EQ(info.Frames, e.frames) << e.track;
        EXPECT_EQ(info.IsData, e.isData) << e.track;
    }
    for (int outside : {0, 4, 256, -1})
        EXPECT_EQ(ErrorOf([&] { cd->TrackInfo(outside); }), "Track out of range.");
}

TEST_F(CDIn, OpenInputChecksInOrder) {
    struct Case {
        int start, end;
        const char* message;
    };
    for (const Case& c :
         {Case{0, 1, "The start track out of range"}, Case{4, 4, "The start track out of range"},
          Case{2, 2, "Trying to rip a data track"}, Case{2, 9, "Trying to rip a data track"},
          Case{1, 4, "The end track out of range"}, Case{3, -2, "The end track out of range"}}) {
        SelectRange(c.start, c.end);
        EXPECT_EQ(ErrorOf([&] { cd->OpenInput(); }), c.message) << c.start << "-" << c.end;
        EXPECT_FALSE(cd->Busy());
    }
    EXPECT_EQ(ErrorOf([&] {
                  char b[4];
                  cd->ReadData(b, 4);
              }),
              "The Stream is not opened");
}

TEST_F(CDIn, AnOpenSourceRefusesChanges) {
    SelectRange(1, 1);
    cd->OpenInput();
    EXPECT_EQ(ErrorOf([&] { cd->OpenInput(); }), "The component is busy");
    EXPECT_EQ(ErrorOf([&] { cd->SetStartTrack(3); }), "The component is buisy");
    EXPECT_EQ(ErrorOf([&] { cd->SetEndTrack(3); }), "The component is busy");
    EXPECT_EQ(cd->TrackInfo(3).Seconds, 2);  // queries still work during a run
    cd->CloseInput();
    EXPECT_FALSE(cd->Busy());
    EXPECT_EQ(cd->Size(), 0);
}

TEST_F(CDIn, WithoutADiscTheDriveIsNotReady) {
    ScopedCdImages none({});
    EXPECT_EQ(cd->DriveCount(), 0);
    EXPECT_EQ(cd->DriveStatus(), cdsNotReady);
    EXPECT_EQ(cd->TrackCount(), -1);
    EXPECT_EQ(ErrorOf([&] { cd->OpenInput(); }), "The drive is not ready");
}

TEST_F(CDIn, AnUnknownDriveIndexIsIgnored) {
    const std::string other = WriteDiscImage(dir.Path(), {DiscTrack::Seconds(1)}, "other");
    ScopedCdImages two({cue, other});
    const int count = cd->DriveCount();
    cd->SetCurrentDrive(count - 2);
    cd->SetCurrentDrive(count + 3);
    EXPECT_EQ(cd->CurrentDrive(), count - 2);
    EXPECT_EQ(cd->TrackCount(), 3);
    cd->SetCurrentDrive(count - 1);
    EXPECT_EQ(cd->TrackCount(), 1);
}

TEST_F(CDIn, ReadsEachTrackExactlyInOneSecondChunks) {
    for (int track : {1, 3}) {
        SelectRange(track, track);
        cd->OpenInput();
        const int expectedBytes = tracks[track - 1].frames * kBytesPerFrame;
        EXPECT_EQ(cd->Size(), expectedBytes);
        char first[TCDIn::kRipBufferBytes * 2];
        EXPECT_EQ(cd->ReadData(first, sizeof first), std::min(expectedBytes, TCDIn::kRipBufferBytes));
        const std::string rest = ReadAll(*cd);
        EXPECT_EQ(cd->Position(), expectedBytes);
        EXPECT_EQ(std::string(first, std::min(expectedBytes, TCDIn::kRipBufferBytes)) + rest,
                  TrackBytes(tracks, track))
            << "track " << track;
        EXPECT_EQ(cd->UnreadableSectors(), 0);
        cd->CloseInput();
    }
}

// The table of contents and the open reader are kept between tracks; a changed image is another
// disc, also when the next range starts where the last one ended.
TEST_F(CDIn, AnotherDiscInTheSamePlaceIsReadAfresh) {
    SelectRange(1, 1);
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), TrackBytes(tracks, 1));
    cd->CloseInput();

    const std::vector<DiscTrack> other{tracks[0], DiscTrack::Frames(300, 523, 659), DiscTrack::Frames(100),
                                       DiscTrack::Frames(75, 200, 0)};
    WriteDiscImage(dir.Path(), other);
    EXPECT_EQ(cd->TrackCount(), 4);
    SelectRange(2, 2);
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), TrackBytes(other, 2));
    cd->CloseInput();

    TCDIn::RefreshDrives();
    EXPECT_EQ(cd->TrackCount(), 4);
    SelectRange(3, 4);
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), TrackBytes(other, 3) + TrackBytes(other, 4));
    cd->CloseInput();
}

// Whether this process holds the file open.
bool FileOpenHere(const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    return false;
}

// Between the tracks of a rip the disc stays open; once no track follows, the rip is over and
// the disc is closed again, or at once when the caller says the rip has ended.
TEST_F(CDIn, TheDiscIsClosedSoonAfterTheLastTrackOrWhenTheRipEnds) {
    const std::string bin = std::filesystem::path(cue).replace_extension(".bin").string();
    SelectRange(1, 1);
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), TrackBytes(tracks, 1));
    cd->CloseInput();
    EXPECT_TRUE(FileOpenHere(bin));
    EXPECT_TRUE(PumpUntil([&] { return !FileOpenHere(bin); }, 30000));

    SelectRange(3, 3);
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), TrackBytes(tracks, 3));
    cd->CloseInput();
    EXPECT_TRUE(FileOpenHere(bin));
    cd->EndRip();
    EXPECT_FALSE(FileOpenHere(bin));
}

TEST_F(CDIn, ARangeToTheLeadOutAndAnEmptyEndRange) {
    SelectRange(3, 3);
    EXPECT_EQ(cd->RangeByteCount(), 150 * kBytesPerFrame);
    SelectRange(1, 3);
    EXPECT_EQ(cd->RangeByteCount(), (4537 + 1234 + 150) * kBytesPerFrame);
    SelectRange(1, 0);  // ends before it starts: nothing to read, no crash
    cd->OpenInput();
    EXPECT_EQ(ReadAll(*cd), "");
    cd->CloseInput();
}

TEST_F(CDIn, WavRipEqualsCdParanoia) {
    TWaveOut* sink = new TWaveOut(&owner);
    sink->SetInput(cd);
    int done = 0;
    std::string failure;
    int lastProgress = -1;
    sink->OnDone = [&](TComponent*) { ++done; };
    sink->OnProgress = [&](TComponent*) { lastProgress = sink->Progress(); };
    sink->OnThreadException = [&](TComponent*, const std::exception& e) { failure = e.what(); };
    SelectRange(3, 3);
    sink->SetFileName(dir.File("ours.wav"));
    sink->SetDelay(5);
    sink->Run();
    ASSERT_TRUE(PumpUntilNotified([&] { return (done || !failure.empty()) && sink->Status() == ssIdle; }, 20000));
    ASSERT_EQ(failure, "");
    EXPECT_EQ(lastProgress, 100);

    const std::string ours = ReadFileBytes(dir.File("ours.wav"));
    EXPECT_TRUE(ours.substr(44) == CdParanoiaTrackPcm(cue, 3, dir.File("theirs.wav")));
    EXPECT_TRUE(ours.substr(44) == TrackBytes(tracks, 3));
}

// Samples that look like noise say nothing about the drive's byte order: every track, and a data
// track read raw after them, comes out as the disc holds it.
TEST(CDInByteOrder, NoiseLikeDiscsReadAsTheDiscHoldsThem) {
    for (NamedDisc disc : NoiseLikeDiscs()) {
        TempDir dir;
        ScopedAppFolder appFolder{dir.Path()};
        disc.tracks.push_back(DiscTrack::Data(20));
        ScopedCdImages images({WriteDiscImage(dir.Path(), disc.tracks)});
        TCDIn cd;
        cd.SetCurrentDrive(cd.DriveCount() - 1);
        cd.SetForceDataTracks(true);
        for (int track = 1; track <= static_cast<int>(disc.tracks.size()); ++track) {
            cd.SetStartTrack(track);
            cd.SetEndTrack(track);
            cd.OpenInput();
            EXPECT_TRUE(ReadAll(cd) == TrackBytes(disc.tracks, track)) << disc.name << ", track " << track;
            cd.CloseInput();
        }
    }
}

TEST_F(CDIn, EveryConstructionWritesTheSettingsFileAndKeepsWhatElseItHolds) {
    const std::string path = TCDIn::SettingsFilePath();
    EXPECT_EQ(path, dir.File("tmp.rova"));
    EXPECT_EQ(ReadFileBytes(path), "[CD-ROM]\r\nnActive=0\r\nnTransportLayer=1\r\n");
    WriteFileBytes(path, "; ours\n[CD-ROM]\nnActive=3\nnRetries=5\n\n[Other]\nx=1\n");
    TCDIn again(nullptr);
    EXPECT_EQ(ReadFileBytes(path),
              "; ours\r\n[CD-ROM]\r\nnActive=0\r\nnRetries=5\r\nnTransportLayer=1\r\n\r\n[Other]\r\nx=1\r\n");
}

TEST(CDInLibrary, AMissingLibraryIsReportedAtConstruction) {
    if (cdrip::CdRipLoaded()) GTEST_SKIP() << "an earlier test in this process loaded the library";
    TempDir empty;
    DynamicLibrary::SetSearchOverride({empty.Path()}, false);
    EXPECT_EQ(ErrorOf([] { TCDIn cd; }), "libcdrip.so could not be loaded.");
    DynamicLibrary::ClearSearchOverride();
}

class DamagedImage : public ::testing::Test {
protected:
    TempDir dir;
    ScopedAppFolder appFolder{dir.Path()};
    std::vector<DiscTrack> tracks{DiscTrack::Seconds(2), DiscTrack::Seconds(2, 300, 300)};
    std::string cue = WriteDiscImage(dir.Path(), tracks);
};

TEST_F(DamagedImage, SectorsThatVanishDuringARipAreCountedNotHungOn) {
    ScopedCdImages images({cue});
    TCDIn cd;
    cd.SetCurrentDrive(cd.DriveCount() - 1);
    cd.SetStartTrack(2);
    cd.SetEndTrack(2);
    cd.OpenInput();
    // The second half of track 2 becomes unreadable after the rip has started.
    std::filesystem::resize_file(dir.File("disc.bin"), static_cast<uintmax_t>(150 + 75) * kBytesPerFrame);
    const std::string bytes = ReadAll(cd);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(150) * kBytesPerFrame);
    EXPECT_EQ(bytes.substr(0, 75 * kBytesPerFrame), TrackBytes(tracks, 2).substr(0, 75 * kBytesPerFrame));
    EXPECT_EQ(cd.UnreadableSectors(), 75);
    cd.CloseInput();
    EXPECT_EQ(cd.UnreadableSectors(), 75);
}

TEST_F(DamagedImage, ABinShorterThanItsTracksIsNoReadableDisc) {
    std::filesystem::resize_file(dir.File("disc.bin"), static_cast<uintmax_t>(100) * kBytesPerFrame);
    ScopedCdImages images({cue});
    TCDIn cd;
    cd.SetCurrentDrive(cd.DriveCount() - 1);
    EXPECT_EQ(cd.TrackCount(), -1);
    EXPECT_EQ(ErrorOf([&] { cd.OpenInput(); }), "The start track out of range");
}

TEST_F(DamagedImage, UnusableImagesAreNoDisc) {
    std::filesystem::remove(dir.File("disc.bin"));
    WriteFileBytes(dir.File("empty.cue"), "FILE \"x.bin\" BINARY\n");
    std::string many = "FILE \"disc.bin\" BINARY\n";
    for (int i = 1; i <= 100; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 00:%02d:00\n", i, i % 60);
        many += line;
    }
    WriteFileBytes(dir.File("many.cue"), many);
    for (const std::string& image : {cue, dir.File("empty.cue"), dir.File("many.cue")}) {
        ScopedCdImages images({image});
        testing::internal::CaptureStderr();
        TCDIn cd;
        cd.SetCurrentDrive(cd.DriveCount() - 1);
        const bool listed = cd.DriveCount() > 0 && cd.DriveName() == image;
        if (listed) {
            EXPECT_EQ(cd.TrackCount(), -1) << image;
            cd.SetStartTrack(1);
            cd.SetEndTrack(1);
            EXPECT_NE(ErrorOf([&] { cd.OpenInput(); }), "(no error)") << image;
        }
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
