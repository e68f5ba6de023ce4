#include "app/RemainingTimeLabel.h"

#include <algorithm>

namespace rova {

namespace {
const QString kName = QStringLiteral("Restzeit");
}

namespace {
int64_t SecondsLeft(int64_t durationMs, int64_t elapsedMs) {
    return (std::max<int64_t>(0, durationMs - elapsedMs) + 999) / 1000;
}
}  // namespace

QString RemainingTimeText(int64_t durationMs, int64_t elapsedMs) {
    const int64_t seconds = SecondsLeft(durationMs, elapsedMs);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TRemainingTimeLabel::TRemainingTimeLabel(const TStopwatchLabel* watch, QWidget* parent)
    : QLabel(parent), FWatch(watch) {
    setAccessibleName(kName);
    setTextFormat(Qt::PlainText);
    setToolTip(QStringLiteral("Verbleibende Zeit der Aufnahme\r\nmit fester Dauer."));
    // The ticks may come from a timer that also runs while the stopwatch is paused; a pause
    // holds what is left.
    connect(watch->Ticker(), &QTimer::timeout, this, [this] {
        if (FWatch->State() == ssGestart) Refresh();
    });
}

void TRemainingTimeLabel::SetDuration(int seconds) {
    FDurationMs = std::max(0, seconds) * int64_t{1000};
    Refresh();
}

void TRemainingTimeLabel::Refresh() {
    const bool shown = FDurationMs > 0 && FWatch->State() != ssGestopt;
    const int64_t elapsedMs = FWatch->Elapsed();
    // Many ticks a second, a new text once a second: only a change is written, drawn and announced.
    const int64_t seconds = shown ? SecondsLeft(FDurationMs, elapsedMs) : -1;
    if (seconds == FShownSeconds) return;
    FShownSeconds = seconds;
    const QString left = shown ? RemainingTimeText(FDurationMs, elapsedMs) : QString();
    setText(shown ? QStringLiteral("Rest ") + left : QString());
    setAccessibleName(shown ? kName + QLatin1Char(' ') + left : kName);
}

}  // namespace rova
