// The shared drive list: images from ROVA_CD_IMAGES in order, unusable ones left out with a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "CdDriveList.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"

using namespace rova::test;
using rova::cd::ListCdDrives;

TEST(CdDriveList, ImagesFollowInTheirOrderAndBadOnesAreLeftOutWithAWarning) {
    TempDir dir;
    const std::string first = WriteDiscImage(dir.Path(), {DiscTrack::Seconds(1)}, "first");
    const std::string second = WriteDiscImage(dir.Path(), {DiscTrack::Seconds(1)}, "second");
    const std::string missing = dir.File("missing.cue");
    ScopedCdImages images({first, missing, second});

    testing::internal::CaptureStderr();
    const auto drives = ListCdDrives();
    const std::string warnings = testing::internal::GetCapturedStderr();

    ASSERT_GE(drives.size(), 2u);
    const auto& last = drives[drives.size() - 1];
    const auto& beforeLast = drives[drives.size() - 2];
    EXPECT_EQ(beforeLast.device, first);
    EXPECT_EQ(last.device, second);
    EXPECT_TRUE(last.image);
    EXPECT_NE(warnings.find(missing), std::string::npos) << warnings;
}

// Without a refresh: the CD libraries keep copies of the list that only they can refresh.
TEST(CdDriveList, AnImageComesAndGoesWithItsDataFile) {
    TempDir dir;
    const std::string image = WriteDiscImage(dir.Path(), {DiscTrack::Seconds(1)}, "disc");
    const std::string data = dir.File("disc.bin");
    ASSERT_EQ(std::rename(data.c_str(), dir.File("elsewhere.bin").c_str()), 0);
    ScopedCdImages images({image});
    const auto listed = [&] {
        const auto drives = ListCdDrives();
        return std::any_of(drives.begin(), drives.end(),
                           [&](const auto& drive) { return drive.device == image; });
    };

    testing::internal::CaptureStderr();
    EXPECT_FALSE(listed());
    ASSERT_EQ(std::rename(dir.File("elsewhere.bin").c_str(), data.c_str()), 0);
    EXPECT_TRUE(listed());
    ASSERT_EQ(std::remove(data.c_str()), 0);
    EXPECT_FALSE(listed());
    testing::internal::GetCapturedStderr();
}

TEST(CdDriveList, EmptyVariableGivesNoImages) {
    ScopedCdImages images({});
    for (const auto& drive : ListCdDrives()) EXPECT_FALSE(drive.image);
}

TEST(CdDriveList, LettersAndIndexesMatch) {
    EXPECT_EQ(rova::cd::DriveLetter(0), 'A');
    EXPECT_EQ(rova::cd::DriveLetter(3), 'D');
    EXPECT_EQ(rova::cd::DriveIndexOfLetter('D'), 3);
    EXPECT_EQ(rova::cd::DriveIndexOfLetter('d'), 3);
    EXPECT_EQ(rova::cd::DriveIndexOfLetter('1'), -1);
}
