// The shared drive list: images from ROVA_CD_IMAGES in order, unusable ones left out with a warning.
#include <gtest/gtest.h>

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
