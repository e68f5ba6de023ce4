// Run control, events and their threads, the error path and source swaps of the sink base.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <thread>

#include "audio/ACS_Misc.h"
#include "platform/MainThread.h"
#include "support/GeneratorSource.h"

using namespace rova;
using rova::test::TGeneratorSource;

namespace {

bool OnMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// A source whose position and size a test sets directly.
class FixedSource : public TGeneratorSource {
public:
    using TGeneratorSource::TGeneratorSource;
    void Set(int32_t position, int32_t size) {
        FPosition = position;
        FSize = size;
    }
};

struct EventLog {
    std::atomic<int> done{0};
    std::atomic<int> failures{0};
    std::atomic<int> progressCalls{0};
    std::atomic<bool> doneOnMain{true};
    std::atomic<bool> progressOnMain{true};
    std::atomic<bool> failureOnMain{false};
    std::string failureMessage;

    void Attach(TACSOutput& sink) {
        sink.OnDone = [this](TComponent*) {
            doneOnMain = doneOnMain && OnMainThread();
            ++done;
        };
        sink.OnProgress = [this](TComponent*) {
            progressOnMain = progressOnMain && OnMainThread();
            ++progressCalls;
        };
        sink.OnThreadException = [this](TComponent*, const std::exception& e) {
            failureOnMain = OnMainThread();
            failureMessage = e.what();
            ++failures;
        };
    }
};

class PipelineCore : public ::testing::Test {
protected:
    TComponent owner;
    TGeneratorSource* source = new TGeneratorSource(&owner);
    TNULLOut* sink = new TNULLOut(&owner);
    EventLog log;

    void SetUp() override {
        sink->SetInput(source);
        log.Attach(*sink);
    }
    // The run has begun to pull data.
    bool WaitFlowing() {
        return PumpUntilNotified([&] { return source->Position() > 0; }, 10000);
    }
    bool WaitIdleAfter(int doneCount) {
        return PumpUntilNotified([&] { return sink->Status() == ssIdle && log.done == doneCount; }, 10000);
    }
};

TEST_F(PipelineCore, RunRefusesWithoutInputAndWhileBusy) {
    TNULLOut lonely;
    try {
        lonely.Run();
        FAIL() << "Run without input must raise";
    } catch (const EACSException& e) {
        EXPECT_STREQ(e.what(), "Input is not assigned");
    }
    EXPECT_EQ(lonely.Status(), ssIdle);

    source->ReadDelayMs = 20;
    sink->Run();
    try {
        sink->Run();
        FAIL() << "Run on a running sink must raise";
    } catch (const EACSException& e) {
        EXPECT_STREQ(e.what(), "Component is Busy");
    }
    sink->Stop();
    EXPECT_TRUE(WaitIdleAfter(1));
}

TEST_F(PipelineCore, EventsArriveOnTheirThreadsAndRunEndsOnce) {
    source->TotalBytes = 10 * 16384;
    sink->Run();
    ASSERT_TRUE(WaitIdleAfter(1));
    PumpEventsFor(50);
    EXPECT_EQ(log.done, 1);
    EXPECT_TRUE(log.doneOnMain);
    EXPECT_GT(log.progressCalls, 0);
    EXPECT_TRUE(log.progressOnMain);
    EXPECT_EQ(log.failures, 0);
    EXPECT_EQ(source->CloseCount, 1);
    EXPECT_FALSE(source->Busy());
}

TEST_F(PipelineCore, EmptySourceEndsAtTheFirstCycle) {
    source->TotalBytes = 0;
    sink->Run();
    ASSERT_TRUE(WaitIdleAfter(1));
    PumpEventsFor(30);
    EXPECT_EQ(log.done, 1);
    EXPECT_EQ(source->CloseCount, 1);
}

TEST_F(PipelineCore, ProgressFollowsSizeWithTiesToEven) {
    auto* fixed = new FixedSource(&owner);
    sink->SetInput(fixed);
    struct Case {
        int32_t position, size;
        int expected;
    };
    const Case cases[] = {{5, 0, 0},    {5, -1, -1},    {1, 200, 0},  {3, 200, 2},
                          {5, 200, 2},  {7, 200, 4},    {50, 100, 50}, {100, -400, -25}};
    for (const auto& c : cases) {
        fixed->Set(c.position, c.size);
        EXPECT_EQ(sink->Progress(), c.expected) << c.position << "/" << c.size;
    }
    sink->SetInput(nullptr);
    EXPECT_EQ(sink->Progress(), 0);
}

TEST_F(PipelineCore, UnlimitedNegativeSizeStillReportsProgressChanges) {
    source->ReportSize = false;
    source->ReportedSize = -100000;
    source->TotalBytes = 8 * 16384;
    sink->Run();
    ASSERT_TRUE(WaitIdleAfter(1));
    EXPECT_GT(log.progressCalls, 1);
}

TEST_F(PipelineCore, StopEndsTheRunWithStatusIdleInsideOnDone) {
    source->TotalBytes = 1LL << 40 >> 10;
    source->ReadDelayMs = 5;
    TSinkStatus statusInDone = ssRunning;
    sink->OnDone = [&](TComponent*) {
        statusInDone = sink->Status();
        ++log.done;
    };
    sink->Run();
    ASSERT_TRUE(WaitFlowing());
    sink->Stop();
    ASSERT_TRUE(WaitIdleAfter(1));
    EXPECT_EQ(statusInDone, ssIdle);
    EXPECT_EQ(source->CloseCount, 1);
}

TEST_F(PipelineCore, StopOnAPausedSinkWaitsForResume) {
    source->TotalBytes = 1 << 30;
    source->ReadDelayMs = 2;
    sink->Run();
    ASSERT_TRUE(WaitFlowing());
    sink->Pause();
    EXPECT_EQ(sink->Status(), ssPaused);
    sink->Stop();
    PumpEventsFor(100);  // a while in which nothing may happen
    EXPECT_EQ(sink->Status(), ssPaused);
    EXPECT_EQ(log.done, 0);
    sink->Resume();
    EXPECT_TRUE(WaitIdleAfter(1));
}

TEST_F(PipelineCore, PausedSinkKeepsItsPosition) {
    source->TotalBytes = 1 << 30;
    source->ReadDelayMs = 2;
    sink->Run();
    ASSERT_TRUE(WaitFlowing());
    sink->Pause();
    // A cycle that passed its pause check just before the Pause still reads its chunk: the position
    // may move once more, then stands.
    int32_t parked = -1;
    for (int look = 0; look < 2 && source->Position() != parked; ++look) {
        ASSERT_TRUE(PumpUntilNotified([&] { return !source->Reading; }, 10000));  // the read in flight ends
        parked = source->Position();
        PumpEventsFor(60);  // a while in which nothing may happen
    }
    EXPECT_EQ(source->Position(), parked);
    sink->Resume();
    EXPECT_TRUE(PumpUntilNotified([&] { return source->Position() > parked; }, 5000));
    sink->Stop();
    EXPECT_TRUE(WaitIdleAfter(1));
}

TEST_F(PipelineCore, StartErrorReachesTheCallerAndTheSinkCanRunAgain) {
    source->FailOpen = true;
    sink->Run();  // returns normally
    EXPECT_EQ(log.failures, 1);
    EXPECT_TRUE(log.failureOnMain);
    EXPECT_EQ(log.failureMessage, "Generator refuses to open");
    EXPECT_EQ(sink->Status(), ssIdle);
    EXPECT_EQ(source->CloseCount, 0);  // FinishOutput is not called for a failed start

    source->FailOpen = false;
    sink->Run();
    EXPECT_TRUE(WaitIdleAfter(1));
    EXPECT_EQ(log.failures, 1);
}

TEST_F(PipelineCore, RunErrorReachesTheWorkerOnceWithoutOnDone) {
    source->TotalBytes = 100 * 16384;
    source->FailOnRead = 3;
    sink->Run();
    ASSERT_TRUE(PumpUntilNotified([&] { return log.failures == 1 && sink->Status() == ssIdle; }, 10000));
    PumpEventsFor(50);
    EXPECT_EQ(log.failures, 1);
    EXPECT_FALSE(log.failureOnMain);
    EXPECT_EQ(log.failureMessage, "Generator read failure");
    EXPECT_EQ(log.done, 0);
    EXPECT_EQ(source->CloseCount, 1);  // FinishOutput attempted once

    source->FailOnRead = 0;  // the lock was cleared: the next run gets through
    sink->Run();
    EXPECT_TRUE(WaitIdleAfter(1));
}

TEST_F(PipelineCore, RunStartedInsideOnDoneIsNotLost) {
    source->TotalBytes = 4 * 16384;
    int runs = 0;
    sink->OnDone = [&](TComponent*) {
        ++log.done;
        if (++runs < 5) sink->Run();
    };
    sink->Run();
    ASSERT_TRUE(PumpUntilNotified([&] { return log.done == 5 && sink->Status() == ssIdle; }, 10000));
    EXPECT_EQ(source->OpenCount, 5);
    EXPECT_EQ(source->CloseCount, 5);
}

TEST_F(PipelineCore, DestroyingTheSourceClearsTheInput) {
    auto* doomed = new TGeneratorSource(&owner);
    sink->SetInput(doomed);
    delete doomed;
    EXPECT_EQ(sink->Input(), nullptr);

    // Also when the source has another owner than the sink.
    auto other = std::make_unique<TComponent>();
    auto* foreign = new TGeneratorSource(other.get());
    sink->SetInput(foreign);
    other.reset();
    EXPECT_EQ(sink->Input(), nullptr);
}

// The source goes while the worker reads from it: from a running run, from a paused one, and
// from inside OnProgress, which the worker is blocked on.
TEST_F(PipelineCore, DeletingTheSourceDuringARunEndsTheRunWithAnError) {
    enum class When { Running, Paused, InsideOnProgress };
    for (When when : {When::Running, When::Paused, When::InsideOnProgress}) {
        SCOPED_TRACE(static_cast<int>(when));
        auto* doomed = new TGeneratorSource(&owner);
        doomed->TotalBytes = 1LL << 40;
        doomed->ReportSize = false;
        doomed->ReportedSize = 100 * 16384;  // every chunk a new percent
        doomed->ReadDelayMs = 1;
        EventLog events;
        events.Attach(*sink);
        if (when == When::InsideOnProgress)
            sink->OnProgress = [&](TComponent*) {
                if (doomed && doomed->Position() > 2 * 16384) {
                    delete doomed;
                    doomed = nullptr;
                }
            };
        sink->SetInput(doomed);
        sink->Run();
        if (when != When::InsideOnProgress) {
            ASSERT_TRUE(PumpUntilNotified([&] { return doomed->Position() > 2 * 16384; }, 10000));
            if (when == When::Paused) sink->Pause();
            delete doomed;
            doomed = nullptr;
        }
        ASSERT_TRUE(PumpUntilNotified([&] { return events.failures == 1 && sink->Status() == ssIdle; }, 10000));
        EXPECT_EQ(events.failureMessage, "Input was removed during the run");
        EXPECT_EQ(events.done, 0);
        EXPECT_EQ(sink->Input(), nullptr);
        // The sink serves the next run from another source.
        sink->SetInput(source);
        log.Attach(*sink);
        source->TotalBytes = 2 * 16384;
        sink->Run();
        ASSERT_TRUE(WaitIdleAfter(log.done + 1));
    }
}

TEST_F(PipelineCore, SwappingTheInputDuringARunOpensNewBeforeClosingOld) {
    source->TotalBytes = 1 << 30;
    source->ReadDelayMs = 2;
    auto* next = new TGeneratorSource(&owner);
    next->TotalBytes = 3 * 16384;
    sink->Run();
    ASSERT_TRUE(WaitFlowing());
    sink->SetInput(next);
    EXPECT_EQ(next->OpenCount, 1);
    EXPECT_EQ(source->CloseCount, 1);
    ASSERT_TRUE(WaitIdleAfter(1));  // the run goes on from the new source to its end
    EXPECT_EQ(next->CloseCount, 1);
    EXPECT_EQ(next->Position(), 3 * 16384);
}

TEST_F(PipelineCore, SinkDestroyedWhileSuspendedEndsItsWorker) {
    source->TotalBytes = 1 << 30;
    source->ReadDelayMs = 1;
    sink->Run();
    ASSERT_TRUE(WaitFlowing());
    sink->Pause();
    delete sink;  // must neither hang nor leak; the open run is closed
    EXPECT_EQ(source->CloseCount, 1);
    auto* idle = new TNULLOut(&owner);
    delete idle;  // idle and suspended from the start
}

TEST_F(PipelineCore, DelayAboveHundredIsIgnoredAndRunsStillComplete) {
    sink->SetDelay(101);
    sink->SetDelay(6);
    source->TotalBytes = 3 * 16384;
    sink->Run();
    EXPECT_TRUE(WaitIdleAfter(1));
}

TEST_F(PipelineCore, IdleWorkerWithoutSuspendKeepsServingRuns) {
    sink->SetSuspendWhenIdle(false);
    sink->SetDelay(10);
    source->TotalBytes = 2 * 16384;
    sink->Run();
    ASSERT_TRUE(WaitIdleAfter(1));
    PumpEventsFor(50);
    sink->Run();
    EXPECT_TRUE(WaitIdleAfter(2));
}

}  // namespace
