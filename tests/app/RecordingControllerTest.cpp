// The recording controller without the window: the countdown and how it ends, pause and stop of a
// real WAV sink fed by a generated tone, and a file that cannot be made.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>

#include "app/RecordingController.h"
#include "audio/ACS_Wave.h"
#include "platform/MainThread.h"
#include "support/GeneratorSource.h"
#include "support/TestTools.h"

namespace rova {
namespace {

using End = TRecordingController::CountdownEnd;

class RecordingControllerTest : public testing::Test {
protected:
    RecordingControllerTest() {
        // A minute of tone, a few times faster than a sound card: it does not end during a test.
        source.TotalBytes = 44100 * 4 * 60;
        source.MaxChunk = 4096;
        source.ReadDelayMs = 5;
        sink.SetInput(&source);
        controller.Watch(sink);
        // Its progress reaches this thread as calls, which wake the waits.
        sink.OnProgress = [](TComponent*) {};
    }
    ~RecordingControllerTest() override {
        if (sink.Status() != ssIdle) controller.Stop();
        PumpUntilNotified([&] { return sink.Status() == ssIdle; }, 10000);
    }
    bool WaitEnd() {
        return PumpUntilNotified([&] { return !controller.Running() && sink.Status() == ssIdle; }, 20000);
    }

    test::TempDir folder;
    test::TGeneratorSource source;
    TWaveOut sink;
    int finished = 0;
    QString failure;
    TRecordingController controller{
        {[&](TACSFileOut&) { ++finished; }, [&](const QString& text) { failure = text; }, {}}};
};

TEST_F(RecordingControllerTest, CountdownEndsByTimeCancelOrClosedWindow) {
    const struct {
        const char* name;
        std::function<void(TRecordingController&)> during;  // posted at the countdown's start
        End end;
    } cases[] = {
        {"cancelled", [](TRecordingController& c) { c.CancelCountdown(); }, End::Cancelled},
        {"window closed", [](TRecordingController& c) { c.WindowClosed(); }, End::WindowClosed},
        {"both", [](TRecordingController& c) { c.CancelCountdown(), c.WindowClosed(); }, End::WindowClosed},
    };
    for (const auto& c : cases) {
        TRecordingController fresh({});
        QTimer::singleShot(0, [&] { c.during(fresh); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(fresh.WaitCountdown(60), c.end) << c.name;
        EXPECT_LT(clock.elapsed(), 30000) << c.name;
    }
}

TEST_F(RecordingControllerTest, ACancelIsUsedUpAndTheNextCountdownRunsItsTime) {
    QTimer::singleShot(0, [&] { controller.CancelCountdown(); });
    ASSERT_EQ(controller.WaitCountdown(60), End::Cancelled);
    EXPECT_FALSE(controller.CountdownCancelled());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(controller.WaitCountdown(1), End::Elapsed);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(controller.WaitCountdown(0), End::Elapsed);
}

TEST_F(RecordingControllerTest, PauseResumeAndStopWhilePausedFinishTheFile) {
    const std::string file = folder.File("take.wav");
    ASSERT_TRUE(controller.Start(sink, file, {}));
    EXPECT_TRUE(controller.Running());
    ASSERT_TRUE(PumpUntilNotified([&] { return sink.Progress() >= 1; }, 10000));
    EXPECT_TRUE(controller.TogglePause());
    EXPECT_TRUE(controller.Paused());
    EXPECT_EQ(sink.Status(), ssPaused);
    EXPECT_FALSE(controller.TogglePause());
    EXPECT_EQ(sink.Status(), ssRunning);
    EXPECT_TRUE(controller.TogglePause());
    controller.Stop();
    EXPECT_FALSE(controller.Paused());
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(controller.Failed());
    const auto samples = test::RunCommand({"soxi", "-s", file});
    ASSERT_EQ(samples.exitCode, 0) << samples.err;
    EXPECT_GT(std::stoull(samples.out), 0u);
    EXPECT_EQ(std::stoull(samples.out) * 4 + 44, std::filesystem::file_size(file));
}

TEST_F(RecordingControllerTest, AFileThatCannotBeMadeMarksTheRunFailedUntilTheNextBegins) {
    EXPECT_FALSE(controller.Start(sink, "/sys/take.wav", {}));
    EXPECT_FALSE(controller.Running());
    EXPECT_TRUE(controller.Failed());
    EXPECT_TRUE(failure.startsWith("Die Datei „take.wav“ kann im Ordner „/sys“ nicht angelegt werden: "))
        << failure.toStdString();
    EXPECT_EQ(finished, 0);
    controller.BeginRun();
    EXPECT_FALSE(controller.Failed());
}

}  // namespace
}  // namespace rova
