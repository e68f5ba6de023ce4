// Drives and discs coming and going: recorded udev events and disc image files, one report per burst.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/DeviceWatch.h"
#include "platform/MainThread.h"
#include "platform/UdevMonitor.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"
#include "support/UdevRecordings.h"

namespace rova {
namespace {

using test::ReadUdevMonitorLog;

// Long enough for a burst to settle on a loaded machine; only a report that must not come waits it out.
constexpr int kSettleMs = 4 * TDeviceWatch::QuietMs;

TEST(DeviceEvents, RecordedEventsThatMeanADriveOrDiscChange) {
    struct Case {
        const char* name;
        const char* log;
        std::vector<bool> changes;
    };
    const Case cases[] = {
        {"disc inserted", test::kDiscInserted, {true}},
        {"eject request, then the disc out", test::kDiscEjected, {false, true}},
        {"memory stick in and out", test::kMemoryStick, {true, true, true, true}},
        {"rescan, loop device, eject on an empty drive", test::kUnrelated, {false, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<bool> changes;
        for (const DeviceEvent& event : ReadUdevMonitorLog(c.log)) changes.push_back(IsDriveChange(event));
        EXPECT_EQ(changes, c.changes) << c.name;
    }
    EXPECT_FALSE(IsDriveChange({{"ACTION", "add"}, {"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_device"}}));
}

class DeviceWatchTest : public testing::Test {
protected:
    int reports = 0;
    bool ReportsReach(int count) {
        return PumpUntil([&] { return reports >= count; }, 10000);
    }
    // No further report while a burst would settle.
    bool StaysAt(int count) {
        return !PumpUntil([&] { return reports > count; }, kSettleMs);
    }
};

TEST_F(DeviceWatchTest, EachBurstOfUdevEventsIsReportedOnce) {
    TDeviceWatch watch([this] { ++reports; });
    for (const DeviceEvent& event : ReadUdevMonitorLog(test::kMemoryStick)) watch.Feed(event);
    ASSERT_TRUE(ReportsReach(1));
    EXPECT_TRUE(StaysAt(1));

    for (const DeviceEvent& event : ReadUdevMonitorLog(test::kUnrelated)) watch.Feed(event);
    EXPECT_TRUE(StaysAt(1));

    for (const DeviceEvent& event : ReadUdevMonitorLog(test::kDiscEjected)) watch.Feed(event);
    ASSERT_TRUE(ReportsReach(2));
    EXPECT_TRUE(StaysAt(2));
}

TEST_F(DeviceWatchTest, DiscImagesReplacedAppearingOrDisappearing) {
    test::TempDir folder;
    const std::string image = folder.File("album.cue");
    const std::string later = folder.File("later.cue");
    test::WriteFileBytes(image, "FILE \"album.bin\" BINARY\n");
    test::ScopedCdImages images({image, later});
    TDeviceWatch watch([this] { ++reports; });

    // Another file in the same folder is no disc change.
    test::WriteFileBytes(folder.File("notes.txt"), "x");
    EXPECT_TRUE(StaysAt(0));

    // Replaced the way tools save: a new file renamed over the old one.
    test::WriteFileBytes(folder.File("album.cue.new"), "FILE \"other.bin\" BINARY\n");
    ASSERT_EQ(std::rename(folder.File("album.cue.new").c_str(), image.c_str()), 0);
    ASSERT_TRUE(ReportsReach(1));
    EXPECT_TRUE(StaysAt(1));

    // The replaced file is watched again: writing it in place is noticed too.
    test::WriteFileBytes(image, "FILE \"third.bin\" BINARY\nTRACK 01 AUDIO\n");
    ASSERT_TRUE(ReportsReach(2));

    test::WriteFileBytes(later, "FILE \"later.bin\" BINARY\n");
    ASSERT_TRUE(ReportsReach(3));

    ASSERT_EQ(std::remove(image.c_str()), 0);
    ASSERT_TRUE(ReportsReach(4));
    EXPECT_TRUE(StaysAt(4));
}

TEST(UdevMonitor, OpensTheBlockDeviceEventSocket) {
    UdevMonitor monitor;
    if (!monitor.Valid()) GTEST_SKIP() << "udev's netlink socket is not available here";
    EXPECT_GE(monitor.Descriptor(), 0);
    TDeviceWatch watch([] {});
    EXPECT_TRUE(watch.UdevConnected());
}

}  // namespace
}  // namespace rova
