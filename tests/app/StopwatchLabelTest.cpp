#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include "app/RemainingTimeLabel.h"
#include "app/UStopwatchLabel.h"

namespace rova {
namespace {

// A stopwatch on a clock the test moves by hand.
class StopwatchLabelTest : public testing::Test {
protected:
    StopwatchLabelTest() {
        label.SetTickSource([this] { return now; });
        label.OnStart = [this](QObject*) { events.push_back("start"); };
        label.OnPauze = [this](QObject*) { events.push_back("pauze"); };
        label.OnStop = [this](QObject*) { events.push_back("stop"); };
        label.OnStateChange = [this](QObject*, TStopwatchState state) {
            events.push_back("state" + std::to_string(int(state)));
        };
    }
    void Advance(uint32_t ms) { now += ms; }

    uint32_t now = 1000;
    TStopwatchLabel label;
    std::vector<std::string> events;
};

TEST_F(StopwatchLabelTest, NewLabelShowsZeroWithMilliseconds) {
    EXPECT_EQ(label.Caption(), "00:00:00.000");
    EXPECT_EQ(label.State(), ssGestopt);
    EXPECT_EQ(label.Elapsed(), 0u);
}

TEST_F(StopwatchLabelTest, PausedSpansAreNotCounted) {
    label.Start();
    Advance(1500);
    label.Pauze();
    EXPECT_EQ(label.Caption(), "00:00:01.500");  // frozen at the pause, with milliseconds
    Advance(10000);
    label.Pauze();
    Advance(1000);
    label.Stop();
    EXPECT_EQ(label.Caption(), "00:00:02.500");
    EXPECT_EQ(label.Elapsed(), 2500u);
    EXPECT_EQ(events, (std::vector<std::string>{"state1", "start", "state2", "pauze", "state1", "pauze", "state0", "stop"}));
}

TEST_F(StopwatchLabelTest, CallsThatDoNothingFireNothing) {
    label.Pauze();
    label.Stop();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(label.State(), ssGestopt);

    label.Start();
    Advance(700);
    events.clear();
    label.Start();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(label.Elapsed(), 700u);
}

TEST_F(StopwatchLabelTest, StartWhilePausedContinuesThroughPauze) {
    label.Start();
    Advance(300);
    label.Pauze();
    Advance(5000);
    events.clear();
    label.Start();
    EXPECT_EQ(events, (std::vector<std::string>{"state1", "pauze", "state1", "start"}));
    Advance(200);
    EXPECT_EQ(label.Elapsed(), 500u);
}

TEST_F(StopwatchLabelTest, StopWhilePausedCountsThePauseUpToTheStop) {
    label.Start();
    Advance(4000);
    label.Pauze();
    Advance(3000);
    label.Stop();
    Advance(9000);
    EXPECT_EQ(label.Elapsed(), 4000u);
    EXPECT_EQ(label.Caption(), "00:00:04.000");
}

TEST_F(StopwatchLabelTest, CaptionShowsTenthsWhileRunningAndMillisecondsOtherwise) {
    label.Start();
    Advance(83456);
    label.UpdateCaption();
    EXPECT_EQ(label.Caption(), "00:01:23.4");
    EXPECT_TRUE(label.Ticker()->isActive());
    label.Pauze();
    EXPECT_EQ(label.Caption(), "00:01:23.456");
    EXPECT_FALSE(label.Ticker()->isActive());
    label.Start();
    label.Stop();
    EXPECT_EQ(label.Caption().size(), 12);
}

TEST_F(StopwatchLabelTest, HoursStartAgainAfterADay) {
    label.Start();
    Advance(25u * 3600u * 1000u);
    label.Stop();
    EXPECT_EQ(label.Caption(), "01:00:00.000");
}

TEST_F(StopwatchLabelTest, TickCountWrapIsHarmless) {
    now = 0xFFFFF000u;
    label.Start();
    Advance(0x2000);  // wraps past zero
    label.Pauze();
    Advance(0x1000);
    label.Pauze();
    Advance(0x800);
    label.Stop();
    EXPECT_EQ(label.Elapsed(), 0x2800u);
}

TEST_F(StopwatchLabelTest, ResetClearsEverythingAndStartBeginsFromZero) {
    label.Start();
    Advance(1234);
    label.Pauze();
    events.clear();
    label.Reset();
    EXPECT_EQ(events, (std::vector<std::string>{"state0"}));
    EXPECT_EQ(label.Caption(), "00:00:00.000");
    EXPECT_EQ(label.State(), ssGestopt);
    EXPECT_FALSE(label.Ticker()->isActive());

    label.Start();
    Advance(100);
    label.Stop();
    label.Start();  // after Stop, Start begins again from zero
    Advance(50);
    EXPECT_EQ(label.Elapsed(), 50u);
}

// Ticking with the window's display timer, which also runs while paused and is started and
// stopped by the window: the clock and the remaining time move only while the stopwatch runs.
TEST_F(StopwatchLabelTest, ASharedTimerMovesTheCaptionsOnlyWhileRunning) {
    QTimer display;
    label.TickWith(&display);
    TRemainingTimeLabel remaining(&label);
    remaining.SetDuration(10);
    label.Start();
    EXPECT_EQ(label.Ticker(), &display);
    EXPECT_FALSE(display.isActive()) << "the window starts its own timer";
    Advance(2300);
    emit display.timeout({});
    EXPECT_EQ(label.Caption(), "00:00:02.3");
    EXPECT_EQ(remaining.text(), "Rest 00:00:08");
    label.Pauze();
    Advance(5000);
    emit display.timeout({});
    EXPECT_EQ(label.Caption(), "00:00:02.300");
    EXPECT_EQ(remaining.text(), "Rest 00:00:08");
    label.Stop();
    Advance(1000);
    emit display.timeout({});
    EXPECT_EQ(label.Caption(), "00:00:02.300");
}

TEST(RemainingTime, WholeSecondsRoundedUpNeverBelowZero) {
    const struct {
        int64_t duration, elapsed;
        const char* text;
    } cases[] = {
        {10000, 0, "00:00:10"},     {10000, 1, "00:00:10"},      {10000, 9001, "00:00:01"},
        {10000, 10000, "00:00:00"}, {10000, 12500, "00:00:00"},  {3723000, 0, "01:02:03"},
        {90000000, 0, "25:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemainingTimeText(c.duration, c.elapsed), c.text) << c.duration << " " << c.elapsed;
}

}  // namespace
}  // namespace rova
