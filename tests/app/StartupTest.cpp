#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>

#include "app/IsUserAdmin.h"
#include "app/RunningInstance.h"
#include "app/SoundCardChecks.h"
#include "platform/MainThread.h"
#include "platform/SingleInstance.h"
#include "support/AlsaFixture.h"
#include "support/ChildProcess.h"
#include "support/TestTools.h"

namespace rova {
namespace {

TEST(IsUserAdmin, RootOrAnAdministeringGroup) {
    struct Case {
        unsigned uid;
        std::vector<std::string> groups;
        bool admin;
    };
    const Case cases[] = {
        {0, {}, true},
        {1000, {"users", "sudo"}, true},
        {1000, {"wheel"}, true},
        {1000, {"admin", "audio"}, true},
        {1000, {"users", "audio", "cdrom", "sudoers"}, false},
        {1000, {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAdminAccount(c.uid, c.groups), c.admin) << c.uid;
}

TEST(SoundCardChecks, MessagesForMissingDevices) {
    const QString noCard = SoundCardProblem({0, 2});
    EXPECT_TRUE(noCard.startsWith(
        "Leider wurde auf Ihrem Betriebssystem keine funktionierende Soundkarte gefunden!\r\n"));
    EXPECT_TRUE(noCard.endsWith("\r\n\r\nRova Recorder wird nun beendet!"));
    EXPECT_EQ(SoundCardProblem({0, 0}), noCard);
    EXPECT_EQ(SoundCardProblem({1, 0}),
              "Ihre Soundkarte unterstützt keine Aufnahme!\r\n"
              "Mögliche Ursachen können falsche oder fehlerhaft installierte Treiber sein!\r\n"
              "Einige Soundkarten unterstützen nur die Wiedergabe aber keine Aufnahme!\r\n"
              "Nähere Informationen hierzu entnehmen Sie bitte dem Handbuch Ihrer Soundkarte.\r\n\r\n"
              "Rova Recorder wird nun beendet!");
    EXPECT_EQ(SoundCardProblem({1, 1}), "");
}

// A private runtime folder, so the lock of this test meets no other program's.
class SingleInstanceTest : public testing::Test {
protected:
    test::TempDir runtime;
    const test::ScopedEnvironment environment{{{"XDG_RUNTIME_DIR", runtime.Path()}}};
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<SingleInstance>("RovaRecorder");
    EXPECT_TRUE(first->IsFirst());
    EXPECT_EQ(SingleInstance::LockFilePath("RovaRecorder"), runtime.File("RovaRecorder.lock"));
    EXPECT_FALSE(SingleInstance("RovaRecorder").IsFirst());
    EXPECT_TRUE(SingleInstance("OtherName").IsFirst());
    first.reset();
    EXPECT_TRUE(SingleInstance("RovaRecorder").IsFirst());
}

TEST_F(SingleInstanceTest, SecondProgramEndsAtOnceAndSilently) {
    SingleInstance running("RovaRecorder");
    ASSERT_TRUE(running.IsFirst());
    // No display at all: a program that tried to show anything would fail instead of ending with 0.
    const std::string log = runtime.File("second.log");
    QElapsedTimer clock;
    clock.start();
    test::ChildProcess second({test::BinaryFolder() + "/rova-recorder"},
                              {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, log);
    EXPECT_EQ(second.Wait(10000), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(test::ReadFileBytes(log), "");
}

// True when some process holds an flock on `path` (read from /proc/locks, which takes no lock).
bool LockHeld(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = std::string(":").append(std::to_string(info.st_ino)).append(" ");
    for (std::string line; std::getline(locks, line);)
        if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

TEST_F(SingleInstanceTest, TwoProgramsTheSecondEndsAtOnceWithStatusZero) {
    const test::TempDir audio;
    test::WriteFileBytes(audio.File("tone.raw"), test::AlsaFixture::CountingFrames(4410));
    test::AlsaFixture devices({{"rova_tone", "Rova Testton", audio.File("tone.raw")}});
    const std::string program = test::BinaryFolder() + "/rova-recorder";
    test::ChildProcess first({program}, {"QT_QPA_PLATFORM=offscreen"}, runtime.File("first.log"));
    const std::string lockFile = SingleInstance::LockFilePath("RovaRecorder");
    ASSERT_TRUE(PumpUntil([&] { return LockHeld(lockFile) || !first.Running(); }, 20000));
    ASSERT_TRUE(first.Running()) << test::ReadFileBytes(runtime.File("first.log"));

    const std::string log = runtime.File("second.log");
    test::ChildProcess second({program}, {"QT_QPA_PLATFORM=offscreen"}, log);
    EXPECT_EQ(second.Wait(10000), 0);
    EXPECT_EQ(test::ReadFileBytes(log), "");
    EXPECT_TRUE(first.Running());
}

TEST_F(SingleInstanceTest, SecondStartBringsTheRunningWindowForward) {
    QWidget window;
    window.showMinimized();
    new ShowRequestListener(&window);
    EXPECT_EQ(ShowRequestSocketPath().toStdString(), runtime.File("RovaRecorder.socket"));
    ASSERT_TRUE(AskRunningInstanceToShow());
    EXPECT_TRUE(PumpUntilNotified([&] { return !window.isMinimized() && window.isVisible(); }, 10000));
}

TEST_F(SingleInstanceTest, NoRunningProgramNoRequest) {
    EXPECT_FALSE(AskRunningInstanceToShow());
}

}  // namespace
}  // namespace rova
