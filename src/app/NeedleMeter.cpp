#include "app/NeedleMeter.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/AccentColor.h"

namespace rova {

namespace {
// The scale spans 100 degrees centred on the vertical.
constexpr double ScaleDegrees = 100.0;
}

TNeedleMeter::TNeedleMeter(const QString& caption, QWidget* parent) : QWidget(parent), FCaption(caption) {
    setMinimumSize(96, 64);
    // The needle moves twelve times a second: an opaque meter repaints alone, not its group too.
    setAutoFillBackground(true);
}

void TNeedleMeter::SetPosition(int position) {
    position = std::clamp(position, 0, FMaximum);
    if (position == FPosition) return;
    FPosition = position;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, FPosition);
        QAccessible::updateAccessibility(&changed);
    }
}

void TNeedleMeter::SetMaximum(int maximum) {
    FMaximum = std::max(1, maximum);
    SetPosition(FPosition);
}

void TNeedleMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(QColor(250, 246, 232));
    painter.drawRoundedRect(face, 4, 4);

    const QPointF pivot(face.center().x(), face.bottom() - 6);
    const double radius = std::min(face.width() * 0.48, face.height() - 14);
    auto pointAt = [&](double fraction, double r) {
        const double angle = (90.0 + ScaleDegrees / 2 - fraction * ScaleDegrees) * std::numbers::pi / 180.0;
        return QPointF(pivot.x() + r * std::cos(angle), pivot.y() - r * std::sin(angle));
    };

    // Scale ticks; the top fifth is the overload zone.
    for (int i = 0; i <= 10; ++i) {
        const double fraction = i / 10.0;
        painter.setPen(QPen(fraction > 0.8 ? QColor(200, 40, 40) : QColor(60, 60, 60), i % 5 == 0 ? 2 : 1));
        painter.drawLine(pointAt(fraction, radius), pointAt(fraction, radius - (i % 5 == 0 ? 8 : 5)));
    }
    painter.setPen(palette().color(QPalette::Text).darker());
    painter.drawText(QRectF(face.left() + 4, face.top() + 2, 20, 16), Qt::AlignLeft | Qt::AlignTop, FCaption);

    painter.setPen(QPen(AccentColor(), 2));
    painter.drawLine(pivot, pointAt(double(FPosition) / FMaximum, radius - 2));
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(pivot, 3, 3);
}

}  // namespace rova
