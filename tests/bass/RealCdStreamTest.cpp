// Our libbasscd.so and libbass.so on a disc image: drive letters of the shared drive list, and a
// track streamed to a file-backed ALSA playback device.
#include <gtest/gtest.h>

#include "CdDriveList.h"
#include "FilePlaybackDevice.h"
#include "RealBassLibraries.h"
#include "support/DiscImage.h"

namespace rova::test {
namespace {

class RealCdStreamTest : public testing::Test {
protected:
    RealCdStreamTest()
        : tracks{DiscTrack::Frames(75, 440, 660), DiscTrack::Frames(150, 880, 0), DiscTrack::Data(60)},
          images({WriteDiscImage(folder.Path(), tracks)}) {
        const auto drives = cd::ListCdDrives();
        drive = static_cast<DWORD>(drives.size() - 1);  // the image comes after any hardware drive
    }
    ~RealCdStreamTest() override { bass.Entry<BASS_Free_t>("BASS_Free")(); }

    TempDir folder;
    std::vector<DiscTrack> tracks;
    ScopedCdImages images;
    FilePlaybackDevice playback;
    RealBassLibraries bass;
    DWORD drive = 0;
};

TEST_F(RealCdStreamTest, TrackPlaysItsSamplesToTheOutputDevice) {
    ASSERT_TRUE(bass.Entry<BASS_Init_t>("BASS_Init")(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = bass.Entry<BASS_CD_StreamCreate_t>("BASS_CD_StreamCreate")(drive, 1, 0x10000);
    ASSERT_NE(stream, 0u) << bass.Error();
    ASSERT_TRUE(bass.Entry<BASS_StreamPlay_t>("BASS_StreamPlay")(stream, 0, 0));

    const std::string expected = TrackBytes(tracks, 2);
    playback.WaitUntilPlayed(expected.size());
    EXPECT_TRUE(bass.Entry<BASS_ChannelStop_t>("BASS_ChannelStop")(stream));
    EXPECT_TRUE(bass.Entry<BASS_StreamFree_t>("BASS_StreamFree")(stream));
    EXPECT_TRUE(bass.Entry<BASS_Free_t>("BASS_Free")());

    const std::string played = ReadFileBytes(playback.Output());
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(played.compare(0, expected.size(), expected) == 0);
    EXPECT_EQ(played.find_first_not_of('\0', expected.size()), std::string::npos);  // then only silence
}

TEST_F(RealCdStreamTest, DriveLetterFollowsTheSharedDriveList) {
    EXPECT_EQ(bass.Entry<BASS_CD_GetDriveLetter_t>("BASS_CD_GetDriveLetter")(drive), drive);
    EXPECT_EQ(bass.Entry<BASS_CD_GetDriveLetter_t>("BASS_CD_GetDriveLetter")(drive + 1), 0xFFFFFFFFu);
    EXPECT_EQ(bass.Error(), BASS_ERROR_DEVICE);
}

TEST_F(RealCdStreamTest, StreamsThatCannotBeMadeCarryTheirCodes) {
    const auto create = bass.Entry<BASS_CD_StreamCreate_t>("BASS_CD_StreamCreate");
    EXPECT_EQ(create(drive, 0, 0x10000), 0u);
    EXPECT_EQ(bass.Error(), BASS_ERROR_INIT);  // no output set up yet

    ASSERT_TRUE(bass.Entry<BASS_Init_t>("BASS_Init")(0, 44100, 0, nullptr, nullptr));
    const struct {
        DWORD drive, track;
        int code;
    } cases[] = {
        {drive, 2, BASS_ERROR_NOTAUDIO}, {drive, 3, BASS_ERROR_ILLPARAM}, {drive + 1, 0, BASS_ERROR_DEVICE}};
    for (const auto& c : cases) {
        EXPECT_EQ(create(c.drive, c.track, 0x10000), 0u);
        EXPECT_EQ(bass.Error(), c.code) << c.track;
    }
    // Without an output device a stream exists but cannot play.
    const HSTREAM stream = create(drive, 0, 0x10000);
    ASSERT_NE(stream, 0u);
    EXPECT_FALSE(bass.Entry<BASS_StreamPlay_t>("BASS_StreamPlay")(stream, 0, 0));
    EXPECT_EQ(bass.Error(), BASS_ERROR_START);
}

// The input lines set up device 0 at start-up; the CD player's device 1 comes beside it.
TEST_F(RealCdStreamTest, PlaybackDeviceBesideTheNoOutputDevice) {
    const auto init = bass.Entry<BASS_Init_t>("BASS_Init");
    ASSERT_TRUE(init(0, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(bass.Error(), BASS_ERROR_ALREADY);
    ASSERT_TRUE(init(1, 44100, 0, nullptr, nullptr)) << bass.Error();
    EXPECT_FALSE(init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(bass.Error(), BASS_ERROR_ALREADY);

    const HSTREAM stream = bass.Entry<BASS_CD_StreamCreate_t>("BASS_CD_StreamCreate")(drive, 0, 0x10000);
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(bass.Entry<BASS_StreamPlay_t>("BASS_StreamPlay")(stream, 0, 0)) << bass.Error();
    EXPECT_TRUE(bass.Entry<BASS_ChannelStop_t>("BASS_ChannelStop")(stream));
    EXPECT_TRUE(bass.Entry<BASS_Free_t>("BASS_Free")());
    // Freed: both devices can be set up again.
    EXPECT_TRUE(init(1, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(init(0, 44100, 0, nullptr, nullptr));
}

TEST_F(RealCdStreamTest, UnloadingTheAddOnFreesItsStreams) {
    ASSERT_TRUE(bass.Entry<BASS_Init_t>("BASS_Init")(0, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = bass.Entry<BASS_CD_StreamCreate_t>("BASS_CD_StreamCreate")(drive, 0, 0x10000);
    ASSERT_NE(stream, 0u);
    bass.UnloadCd();
    EXPECT_FALSE(bass.Entry<BASS_StreamFree_t>("BASS_StreamFree")(stream));
    EXPECT_EQ(bass.Error(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(bass.Entry<BASS_Free_t>("BASS_Free")());
}

}  // namespace
}  // namespace rova::test
