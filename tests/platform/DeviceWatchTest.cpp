// Drives and discs coming and going: recorded udev events and disc image files, one report per burst.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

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
        return PumpUntilNotified([&] { return reports >= count; }, 10000);
    }
    // No further report while a burst would settle.
    bool StaysAt(int count) {
        return !PumpUntilNotified([&] { return reports > count; }, kSettleMs);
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

// An image is its cue sheet and the data files the sheet names; any of them replaced, written,
// appearing or disappearing is a disc change.
TEST_F(DeviceWatchTest, DiscImagesReplacedAppearingOrDisappearing) {
    test::TempDir folder;
    const std::string image = folder.File("album.cue");
    const std::string data = folder.File("album.bin");
    const std::string later = folder.File("later.cue");
    test::WriteFileBytes(image, "FILE \"album.bin\" BINARY\n");
    test::WriteFileBytes(data, "tones");
    test::ScopedCdImages images({image, later});
    TDeviceWatch watch([this] { ++reports; });

    const auto write = [](const std::string& path, const std::string& bytes) {
        return [=] { test::WriteFileBytes(path, bytes); };
    };
    // The way tools save: a new file renamed over the old one.
    const auto replace = [](const std::string& path, const std::string& bytes) {
        return [=] {
            test::WriteFileBytes(path + ".new", bytes);
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0) << path;
        };
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool discChange;
    };
    const Step steps[] = {
        {"another file in the same folder", write(folder.File("notes.txt"), "x"), false},
        {"the bin replaced", replace(data, "other tones"), true},
        {"the replaced bin written in place", write(data, "third tones"), true},
        {"the cue replaced, naming another bin", replace(image, "FILE \"other.bin\" BINARY\n"), true},
        {"the bin the cue named before", write(data, "old tones"), false},
        {"the bin the cue names now appearing", write(folder.File("other.bin"), "new tones"), true},
        {"the replaced cue written in place", write(image, "FILE \"other.bin\" BINARY\nTRACK 01 AUDIO\n"),
         true},
        {"a listed image appearing", write(later, "FILE \"later.bin\" BINARY\n"), true},
        {"an image removed", [&] { ASSERT_EQ(std::remove(image.c_str()), 0); }, true},
    };
    for (const Step& step : steps) {
        const int before = reports;
        step.act();
        if (step.discChange) {
            ASSERT_TRUE(ReportsReach(before + 1)) << step.what;
        }
        EXPECT_TRUE(StaysAt(before + (step.discChange ? 1 : 0))) << step.what;
    }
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
