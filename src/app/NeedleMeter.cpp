#include "app/NeedleMeter.h"

#include <QAccessible>
#include <QEvent>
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
// The needle's pen and the pivot reach this far beyond the needle's line.
constexpr int NeedleMargin = 4;
}  // namespace

TNeedleMeter::TNeedleMeter(const QString& caption, QWidget* parent) : QWidget(parent), FCaption(caption) {
    setMinimumSize(96, 64);
    // The needle moves twelve times a second: an opaque meter repaints alone, not its group too.
    setAutoFillBackground(true);
}

void TNeedleMeter::SetPosition(int position) {
    position = std::clamp(position, 0, FMaximum);
    if (position == FPosition) return;
    // Only the needle's old and new places are drawn again, over the scale kept as a picture.
    const QRect before = NeedleBounds();
    FPosition = position;
    update(before.united(NeedleBounds()));
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, FPosition);
        QAccessible::updateAccessibility(&changed);
    }
}

void TNeedleMeter::SetMaximum(int maximum) {
    FMaximum = std::max(1, maximum);
    SetPosition(FPosition);
}

QRectF TNeedleMeter::Face() const {
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

QPointF TNeedleMeter::Pivot() const {
    const QRectF face = Face();
    return {face.center().x(), face.bottom() - 6};
}

double TNeedleMeter::Radius() const {
    const QRectF face = Face();
    return std::min(face.width() * 0.48, face.height() - 14);
}

QPointF TNeedleMeter::PointAt(double fraction, double radius) const {
    const double angle = (90.0 + ScaleDegrees / 2 - fraction * ScaleDegrees) * std::numbers::pi / 180.0;
    const QPointF pivot = Pivot();
    return {pivot.x() + radius * std::cos(angle), pivot.y() - radius * std::sin(angle)};
}

QPointF TNeedleMeter::NeedleTip() const {
    return PointAt(double(FPosition) / FMaximum, Radius() - 2);
}

QRect TNeedleMeter::NeedleBounds() const {
    return QRectF(Pivot(), NeedleTip())
        .normalized()
        .toAlignedRect()
        .adjusted(-NeedleMargin, -NeedleMargin, NeedleMargin, NeedleMargin);
}

void TNeedleMeter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange)
        FScale = QPixmap();
    QWidget::changeEvent(event);
}

void TNeedleMeter::DrawScale() {
    const qreal ratio = devicePixelRatioF();
    FScale = QPixmap(size() * ratio);
    FScale.setDevicePixelRatio(ratio);
    FScale.fill(palette().color(backgroundRole()));
    QPainter painter(&FScale);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = Face();
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(QColor(250, 246, 232));
    painter.drawRoundedRect(face, 4, 4);

    // Scale ticks; the top fifth is the overload zone.
    const double radius = Radius();
    for (int i = 0; i <= 10; ++i) {
        const double fraction = i / 10.0;
        painter.setPen(QPen(fraction > 0.8 ? QColor(200, 40, 40) : QColor(60, 60, 60), i % 5 == 0 ? 2 : 1));
        painter.drawLine(PointAt(fraction, radius), PointAt(fraction, radius - (i % 5 == 0 ? 8 : 5)));
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text).darker());
    painter.drawText(QRectF(face.left() + 4, face.top() + 2, 20, 16), Qt::AlignLeft | Qt::AlignTop, FCaption);
}

void TNeedleMeter::paintEvent(QPaintEvent*) {
    if (FScale.isNull() || FScale.size() != size() * devicePixelRatioF()) DrawScale();
    QPainter painter(this);
    painter.drawPixmap(0, 0, FScale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AccentColor(), 2));
    painter.drawLine(Pivot(), NeedleTip());
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(Pivot(), 3, 3);
}

}  // namespace rova
