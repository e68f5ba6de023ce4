#include "app/TrayGauge.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <algorithm>

#include "app/AccentColor.h"

namespace rova {

TTrayPeak::TTrayPeak(QObject* parent) : QObject(parent), FIcon(new QSystemTrayIcon(this)) { Redraw(); }

void TTrayPeak::SetPosition(int position) {
    position = std::clamp(position, 0, FMaximum);
    if (position == FPosition) return;
    FPosition = position;
    Redraw();
}

bool TTrayPeak::Visible() const { return FIcon->isVisible(); }

void TTrayPeak::SetVisible(bool visible) { FIcon->setVisible(visible); }

QString TTrayPeak::Hint() const { return FIcon->toolTip(); }

void TTrayPeak::SetHint(const QString& hint) { FIcon->setToolTip(hint); }

void TTrayPeak::SetMenu(QMenu* menu) { FIcon->setContextMenu(menu); }

void TTrayPeak::Redraw() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(24, 28, 36));
    QPainter painter(&pixmap);
    const int height = 28 * FPosition / FMaximum;
    painter.fillRect(QRect(6, 30 - height, 20, height), AccentColor());
    painter.setPen(QColor(120, 130, 150));
    painter.drawRect(QRect(5, 1, 21, 29));
    painter.end();
    FIcon->setIcon(QIcon(pixmap));
}

}  // namespace rova
