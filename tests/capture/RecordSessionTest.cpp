// A recording session from a file-backed ALSA capture device into a WAV file: the limit ends it,
// a stop while paused finishes the file, and a file that cannot be made fails the start.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "audio/ACS_Wave.h"
#include "audio/RecordSession.h"
#include "capture/CaptureTestSupport.h"
#include "platform/MainThread.h"

using namespace rova;
using namespace rova::test;

namespace {

constexpr int kFrameBytes = 4;

class RecordSession : public CountingCaptureTest {
protected:
    void SetUp() override {
        SetUpCapture();
        session.Watch(*sink);
    }

    CaptureSettings Capture(int limitSeconds) const {
        return {WaveInDeviceNumber(kCountingName), 44100, limitSeconds};
    }

    bool WaitEnd() {
        return PumpUntilNotified([&] { return !session.Running(); }, 20000);
    }

    int finished = 0;
    QString failure;
    TRecordSession session{{[&](TACSFileOut& ended) {
                                EXPECT_EQ(&ended, sink);
                                EXPECT_EQ(ended.Status(), ssIdle);
                                ++finished;
                            },
                            [&](const QString& text) { failure = text; },
                            {}}};
};

}  // namespace

TEST_F(RecordSession, LimitEndsTheRecordingWithTheCapturedSamples) {
    ApplyCapture(*source, Capture(1));
    ASSERT_TRUE(session.Start(*sink, output.File("take.wav"), {}));
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const std::string pcm = DecodeToPcm(output.File("take.wav"));
    // The source ends within the capture buffer that reaches the limit.
    EXPECT_GE(pcm.size(), 44100u * kFrameBytes);
    EXPECT_LT(pcm.size(), 44100u * kFrameBytes + TAudioIn::kCaptureBufferSize);
    EXPECT_EQ(pcm.compare(0, pcm.size(), fixture, 0, pcm.size()), 0);
}

TEST_F(RecordSession, StopWhilePausedFinishesTheFileAndTheNextStartWaitsForIt) {
    // Set once: the source is busy until the stopped run has finished, which the second start
    // waits for.
    ApplyCapture(*source, Capture(1));
    ASSERT_TRUE(session.Start(*sink, output.File("paused.wav"), {}));
    session.Pause();
    EXPECT_EQ(sink->Status(), ssPaused);
    session.Stop();
    // Started again at once: the session waits until the paused run has finished its file.
    ASSERT_TRUE(session.Start(*sink, output.File("next.wav"), {}));
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(finished, 2);
    for (const char* name : {"paused.wav", "next.wav"}) {
        const std::string file = output.File(name);
        const auto samples = RunCommand({"soxi", "-s", file});
        ASSERT_EQ(samples.exitCode, 0) << name << ": " << samples.err;
        EXPECT_EQ(std::stoull(samples.out) * kFrameBytes + 44, std::filesystem::file_size(file)) << name;
    }
}

TEST_F(RecordSession, FileThatCannotBeMadeFailsTheStartInGerman) {
    ApplyCapture(*source, Capture(1));
    EXPECT_FALSE(session.Start(*sink, "/sys/take.wav", {}));
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(failure.startsWith("Die Datei „take.wav“ kann im Ordner „/sys“ nicht angelegt werden: "))
        << failure.toStdString();
    EXPECT_EQ(sink->Status(), ssIdle);
    EXPECT_FALSE(source->Busy());
}
