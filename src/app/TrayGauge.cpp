#include "app/TrayGauge.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QPainter>
#include <QSystemTrayIcon>
#include <algorithm>

#include "app/AccentColor.h"
#include "app/MessageBoxService.h"
#include "bass/PaintedIcon.h"

namespace rova {

namespace {

constexpr int kIconSize = 32;
// Where the desktop's notification area announces itself (the StatusNotifierItem protocol).
const char* const kTrayHostService = "org.kde.StatusNotifierWatcher";

// Green up to three quarters, then amber, the top segment red: where a recording clips.
QColor SegmentColor(int segment) {
    if (segment == TTrayPeak::Segments - 1) return QColor(230, 50, 40);
    if (segment >= TTrayPeak::Segments * 3 / 4 - 1) return QColor(245, 180, 0);
    return QColor(60, 200, 80);
}

}  // namespace

TTrayPeak::TTrayPeak(QObject* parent)
    : QObject(parent),
      FIcon(new QSystemTrayIcon(this)),
      FTrayAvailable(&QSystemTrayIcon::isSystemTrayAvailable) {
    Redraw();
}

int TTrayPeak::LitSegments(int position) const {
    // Any sound lights the first segment, full scale all of them.
    return position <= 0 ? 0 : 1 + (position - 1) * Segments / FMaximum;
}

void TTrayPeak::SetPosition(int position) {
    position = std::clamp(position, 0, FMaximum);
    const bool redraw = LitSegments(position) != LitSegments(FPosition);
    FPosition = position;
    if (redraw) Redraw();
}

bool TTrayPeak::Visible() const {
    return FIcon->isVisible();
}

void TTrayPeak::SetVisible(bool visible) {
    if (visible) WatchTrayHost();
    FIcon->setVisible(visible);
}

void TTrayPeak::WatchTrayHost() {
    if (FTrayHostWatch) return;
    FTrayHostWatch =
        new QDBusServiceWatcher(QString::fromLatin1(kTrayHostService), QDBusConnection::sessionBus(),
                                QDBusServiceWatcher::WatchForUnregistration, this);
    connect(FTrayHostWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (Visible() && FOnTrayLost) FOnTrayLost();
    });
}

void TTrayPeak::SetHint(const QString& hint) {
    FHint = hint;
    FIcon->setToolTip(DisplayText(hint));
}

void TTrayPeak::SetMenu(QMenu* menu) {
    FIcon->setContextMenu(menu);
}

void TTrayPeak::Redraw() {
    // Painted at the size the tray asks for, sharp at any scale.
    const int lit = LitSegments(FPosition);
    FIcon->setIcon(PaintedIcon(QSize(kIconSize, kIconSize), [lit](QPainter& painter) {
        painter.setPen(QPen(AccentColor(), 2));
        painter.setBrush(QColor(24, 28, 36));
        painter.drawRoundedRect(QRectF(1, 1, kIconSize - 2, kIconSize - 2), 4, 4);
        painter.setPen(Qt::NoPen);
        // Segments from the bottom up, a pixel of gap between them.
        const int step = (kIconSize - 6) / Segments;
        for (int segment = 0; segment < Segments; ++segment) {
            const QRect area(7, kIconSize - 4 - (segment + 1) * step, kIconSize - 14, step - 1);
            painter.setBrush(segment < lit ? SegmentColor(segment) : QColor(55, 60, 70));
            painter.drawRect(area);
        }
    }));
}

}  // namespace rova
