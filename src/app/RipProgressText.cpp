#include "app/RipProgressText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace rova {

TRipProgressText::TRipProgressText(std::vector<RipTrackLength> tracks) : FTracks(std::move(tracks)) {}

double TRipProgressText::SecondsRead(const RipProgress& now) const {
    double read = 0;
    for (const RipTrackLength& track : FTracks) {
        if (track.number == now.track) return read + track.seconds * now.trackPercent / 100.0;
        read += track.seconds;
    }
    return read;
}

QString TRipProgressText::Text(const RipProgress& now, double elapsedSeconds) const {
    const auto position = std::find_if(FTracks.begin(), FTracks.end(),
                                       [&](const RipTrackLength& track) { return track.number == now.track; });
    const int ordinal = position == FTracks.end() ? static_cast<int>(FTracks.size())
                                                  : static_cast<int>(position - FTracks.begin()) + 1;
    QString text = QStringLiteral("Titel %1 von %2 · gesamt %3 %\nVergangen %4")
                       .arg(ordinal)
                       .arg(FTracks.size())
                       .arg(now.wholePercent)
                       .arg(ClockText(elapsedSeconds));
    if (elapsedSeconds < 1 || now.wholePercent <= 0) return text;
    const double left = elapsedSeconds * (100 - now.wholePercent) / now.wholePercent;
    const double speed = SecondsRead(now) / elapsedSeconds;
    return text + QStringLiteral(" · noch etwa %1 · %2×")
                      .arg(ClockText(left))
                      .arg(QLocale(QLocale::German).toString(speed, 'f', 1));
}

QString ClockText(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    const long hours = whole / 3600;
    const long minutes = whole / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(rest);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
}

}  // namespace rova
