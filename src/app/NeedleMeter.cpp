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
constexpr int HubRadius = 3;
}  // namespace

TNeedleMeter::TNeedleMeter(const QString& caption, QWidget* parent) : QWidget(parent), FCaption(caption) {
    setMinimumSize(96, 64);
    // The needle moves twelve times a second: an opaque meter repaints alone, not its group too.
    setAutoFillBackground(true);
}

void TNeedleMeter::SetPosition(int position) {
    position = std::clamp(position, 0, FMaximum);
    if (position == FPosition) return;
    FPosition = position;
    // Only the needle's old and new places are drawn again, over the scale kept as a picture, and
    // only once its tip moves by a pixel (or comes to an end of the scale): less is not seen.
    const QPointF moved = NeedleTip(position) - NeedleTip(FShownPosition);
    if (std::abs(moved.x()) >= 1 || std::abs(moved.y()) >= 1 || position == 0 || position == FMaximum) {
        update(NeedleBounds(FShownPosition).united(NeedleBounds(position)));
        FShownPosition = position;
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, FPosition);
        QAccessible::updateAccessibility(&changed);
    }
}

void TNeedleMeter::SetMaximum(int maximum) {
    FMaximum = std::max(1, maximum);
    FPosition = FShownPosition = std::clamp(FPosition, 0, FMaximum);
    update();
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

QPointF TNeedleMeter::NeedleTip(int position) const {
    return PointAt(double(position) / FMaximum, Radius() - 2);
}

QRect TNeedleMeter::NeedleBounds(int position) const {
    return QRectF(Pivot(), NeedleTip(position))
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

void TNeedleMeter::DrawHub() {
    // Where the pivot falls between pixels, the picture holds the hub just as it falls there.
    const QPointF pivot = Pivot();
    FHubAt = QPoint(static_cast<int>(std::floor(pivot.x())) - HubRadius,
                    static_cast<int>(std::floor(pivot.y())) - HubRadius);
    const qreal ratio = devicePixelRatioF();
    FHub = QPixmap(QSize(2 * HubRadius + 2, 2 * HubRadius + 2) * ratio);
    FHub.setDevicePixelRatio(ratio);
    FHub.fill(Qt::transparent);
    QPainter painter(&FHub);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(pivot - QPointF(FHubAt), HubRadius, HubRadius);
}

void TNeedleMeter::paintEvent(QPaintEvent*) {
    if (FScale.isNull() || FScale.size() != size() * devicePixelRatioF()) {
        DrawScale();
        DrawHub();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FScale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AccentColor(), 2));
    painter.drawLine(Pivot(), NeedleTip(FShownPosition));
    painter.drawPixmap(FHubAt, FHub);
}

}  // namespace rova
