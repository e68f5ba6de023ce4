#include "app/UStopwatchLabel.h"

#include <chrono>

namespace rova {

namespace {
constexpr uint32_t MillisecondsPerDay = 24u * 60u * 60u * 1000u;

// "hh:mm:ss.zzz", "hh:mm:ss.z" while running. Only the time of day is shown: the hours start again
// at 00 after a whole day. Written digit by digit, as the caption changes at every display tick.
QString StopwatchCaption(uint32_t elapsedMs, bool running) {
    uint32_t rest = elapsedMs % MillisecondsPerDay;
    char caption[] = "00:00:00.000";
    const auto put = [&caption](int at, uint32_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            caption[at + i] = static_cast<char>('0' + value % 10);
    };
    put(9, rest % 1000, 3);
    rest /= 1000;
    put(6, rest % 60, 2);
    rest /= 60;
    put(3, rest % 60, 2);
    put(0, rest / 60, 2);
    return QString::fromLatin1(caption, running ? 10 : 12);
}
}  // namespace

uint32_t SystemTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TStopwatchLabel::TStopwatchLabel(QWidget* parent)
    : TLiveLabel(parent), FTickCount(SystemTickCount), FTicker(new QTimer(this)) {
    setAlignment(Qt::AlignCenter);
    resize(89, 23);
    QFont font(QStringLiteral("Terminal"));
    font.setPointSize(10);
    font.setBold(true);
    setFont(font);
    FTicker->setInterval(100);
    connect(FTicker, &QTimer::timeout, this, [this] { UpdateCaption(); });
    UpdateCaption();
}

uint32_t TStopwatchLabel::Elapsed() const {
    if (StartTick == 0) return 0;
    if (StopTick != 0) return StopTick - StartTick - PausedTotal;
    return FTickCount() - StartTick - PausedTotal;
}

void TStopwatchLabel::TickWith(QTimer* ticks) {
    if (FTicker->parent() == this) delete FTicker;
    FTicker = ticks;
    connect(ticks, &QTimer::timeout, this, [this] {
        if (FState == ssGestart) UpdateCaption();
    });
}

void TStopwatchLabel::SetTicking(bool running) {
    if (FTicker->parent() != this) return;
    if (running)
        FTicker->start();
    else
        FTicker->stop();
}

void TStopwatchLabel::Start() {
    const uint32_t now = FTickCount();
    if (FState == ssGestart) return;
    if (FState == ssGepauzeerd) {
        Pauze();
    } else {
        PausedTotal = 0;
        StartTick = now;
        StopTick = 0;
    }
    FState = ssGestart;
    SetTicking(true);
    FireStateChange();
    Fire(OnStart, this);
}

void TStopwatchLabel::Pauze() {
    const uint32_t now = FTickCount();
    if (FState == ssGestopt) return;
    if (FState == ssGestart) {
        FState = ssGepauzeerd;
        PauseStartTick = now;
        UpdateCaption();
        SetTicking(false);
    } else {
        FState = ssGestart;
        PauseEndTick = now;
        SetTicking(true);
        PausedTotal += PauseEndTick - PauseStartTick;
        PauseStartTick = 0;
        PauseEndTick = 0;
    }
    FireStateChange();
    Fire(OnPauze, this);
}

void TStopwatchLabel::Stop() {
    const uint32_t now = FTickCount();
    if (FState == ssGestopt) return;
    if (FState == ssGestart) {
        StopTick = now;
    } else {
        PauseEndTick = now;
        PausedTotal += PauseEndTick - PauseStartTick;
        StopTick = now;
        PauseStartTick = 0;
        PauseEndTick = 0;
    }
    SetTicking(false);
    FState = ssGestopt;
    UpdateCaption();
    FireStateChange();
    Fire(OnStop, this);
}

void TStopwatchLabel::Reset() {
    SetTicking(false);
    StartTick = 0;
    FState = ssGestopt;
    StopTick = 0;
    PauseStartTick = 0;
    PauseEndTick = 0;
    PausedTotal = 0;
    FireStateChange();
    UpdateCaption();
}

void TStopwatchLabel::UpdateCaption() {
    setText(StopwatchCaption(Elapsed(), FState == ssGestart));
}

void TStopwatchLabel::FireStateChange() {
    if (OnStateChange) OnStateChange(this, FState);
}

void TStopwatchLabel::Fire(const std::function<void(QObject*)>& event, QObject* sender) {
    if (event) event(sender);
}

}  // namespace rova
