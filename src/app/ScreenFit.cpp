#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace rova {

namespace {

qint64 Overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

int Clamped(int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

std::optional<QRect> FittedIntoScreens(const QRect& frame, const QList<QRect>& areas) {
    const QRect* best = nullptr;
    for (const QRect& area : areas)
        if (Overlap(frame, area) > 0 && (!best || Overlap(frame, area) > Overlap(frame, *best))) best = &area;
    if (!best) return std::nullopt;
    return QRect(QPoint(Clamped(frame.left(), frame.width(), best->left(), best->width()),
                        Clamped(frame.top(), frame.height(), best->top(), best->height())),
                 frame.size());
}

}  // namespace rova
