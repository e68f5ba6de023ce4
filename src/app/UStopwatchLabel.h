#pragma once
// A label that measures elapsed time from the system's millisecond tick count and shows it as a
// clock; paused spans are not counted. Main thread only.
#include <QTimer>
#include <cstdint>
#include <functional>

#include "app/LiveLabel.h"

namespace rova {

enum TStopwatchState { ssGestopt, ssGestart, ssGepauzeerd };

class TStopwatchLabel : public TLiveLabel {
public:
    using TickSource = std::function<uint32_t()>;

    explicit TStopwatchLabel(QWidget* parent = nullptr);

    void Start();
    void Pauze();
    void Stop();
    void Reset();
    // Milliseconds without the pauses, in wrapping 32-bit tick arithmetic.
    uint32_t Elapsed() const;
    void UpdateCaption();

    TStopwatchState State() const { return FState; }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // The timer whose ticks refresh the caption while running: the label's own, or the one given
    // to TickWith.
    QTimer* Ticker() const { return FTicker; }
    // Refreshes on the ticks of `ticks`, a timer the window runs for its other live displays,
    // instead of on a timer of its own: one tick then repaints them all in one pass. Starting and
    // stopping that timer is its owner's business; while not running the label ignores it.
    void TickWith(QTimer* ticks);
    // Tests drive the clock by hand; the default is the system's monotonic millisecond count.
    void SetTickSource(TickSource source) { FTickCount = std::move(source); }

    bool AutoUpdate = false;
    std::function<void(QObject* sender)> OnPauze;
    std::function<void(QObject* sender)> OnStart;
    std::function<void(QObject* sender, TStopwatchState state)> OnStateChange;
    std::function<void(QObject* sender)> OnStop;

private:
    void SetTicking(bool running);
    void FireStateChange();
    static void Fire(const std::function<void(QObject*)>& event, QObject* sender);

    TickSource FTickCount;
    uint32_t PauseStartTick = 0;
    uint32_t PauseEndTick = 0;
    uint32_t StartTick = 0;
    TStopwatchState FState = ssGestopt;
    uint32_t StopTick = 0;
    uint32_t PausedTotal = 0;
    QTimer* FTicker;
};

// Milliseconds since an arbitrary start, truncated to 32 bits like a system tick count.
uint32_t SystemTickCount();

}  // namespace rova
