// The CD player's state on its own, without a window: our real libbass.so and libbasscd.so loaded
// as the program loads them, a generated disc image read through libcdio, and a file-backed ALSA
// playback device.
#include <gtest/gtest.h>

#include "BassTestSupport.h"
#include "CdDriveList.h"
#include "FilePlaybackDevice.h"
#include "bass/Bass_Dynamic.h"
#include "bass/CdPlayerState.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"
#include "support/DiscImage.h"

namespace rova::bass {
namespace {

using test::DiscTrack;

class CdPlayerStateTest : public testing::Test {
protected:
    CdPlayerStateTest()
        : tracks{DiscTrack::Frames(75, 440, 660), DiscTrack::Frames(150, 880, 0), DiscTrack::Data(60)},
          images({test::WriteDiscImage(folder.Path(), tracks)}),
          drive(static_cast<int>(cd::ListCdDrives().size()) - 1) {  // the image comes after any hardware drive
        EXPECT_EQ(LoadBassLibraries(test::RealLibraryFolder(), 0, true, false), 2);
    }
    // A case may leave the device set up without a stream.
    ~CdPlayerStateTest() override {
        player.Stop(drive);
        BASS_Free(BassInstance)();
    }

    test::TempDir folder;
    std::vector<DiscTrack> tracks;
    test::ScopedCdImages images;
    test::FilePlaybackDevice playback;
    int drive;
    TCdPlayerState player;
};

TEST_F(CdPlayerStateTest, PlaysTheTracksSamplesAndStopFreesTheDevice) {
    ASSERT_TRUE(player.OpenOutput(nullptr));
    player.CreateStream(drive, 1);
    EXPECT_TRUE(player.Playing());
    EXPECT_NE(player.StreamOf(drive), 0u);
    ASSERT_TRUE(player.Start(drive));

    const std::string expected = test::TrackBytes(tracks, 2);
    playback.WaitUntilPlayed(expected.size());
    EXPECT_TRUE(player.Stop(drive));
    EXPECT_FALSE(player.Playing());

    const std::string played = test::ReadFileBytes(playback.Output());
    ASSERT_GE(played.size(), expected.size());
    EXPECT_TRUE(played.compare(0, expected.size(), expected) == 0);
    // Freed: a second play sets the device up again.
    EXPECT_TRUE(player.OpenOutput(nullptr));
    player.CreateStream(drive, 0);
    EXPECT_TRUE(player.Start(drive));
}

TEST_F(CdPlayerStateTest, ATrackThatCannotPlayStillCountsUntilStopped) {
    ASSERT_TRUE(player.OpenOutput(nullptr));
    player.CreateStream(drive, 2);  // the data track
    EXPECT_EQ(player.StreamOf(drive), 0u);
    EXPECT_TRUE(player.Playing());
    EXPECT_FALSE(player.Start(drive));
    // The failed start is what the stop releases.
    EXPECT_TRUE(player.Stop(drive));
    EXPECT_FALSE(player.Playing());
}

TEST_F(CdPlayerStateTest, ADriveNumberWithoutStreamEntryStartsNothing) {
    ASSERT_TRUE(player.OpenOutput(nullptr));
    EXPECT_THROW(player.CreateStream(10, 0), EBassCD);
    EXPECT_THROW(player.CreateStream(-1, 0), EBassCD);
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.StreamOf(10), 0u);
    // Nothing started and nothing failed: the stop leaves the device alone.
    EXPECT_FALSE(player.Stop(drive));
}

TEST_F(CdPlayerStateTest, EachDriveKeepsItsOwnStream) {
    ASSERT_TRUE(player.OpenOutput(nullptr));
    player.CreateStream(drive, 0);
    const HSTREAM first = player.StreamOf(drive);
    ASSERT_NE(first, 0u);
    player.CreateStream(drive + 1, 0);  // no such drive: its entry holds no stream
    EXPECT_EQ(player.StreamOf(drive + 1), 0u);
    EXPECT_EQ(player.StreamOf(drive), first);
}

}  // namespace
}  // namespace rova::bass
