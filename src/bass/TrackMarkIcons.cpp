#include "bass/TrackMarkIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "bass/PaintedIcon.h"

namespace rova {

namespace {

// The marks are designed on a 16 x 16 canvas.
QIcon Painted(std::function<void(QPainter&)> paint) {
    return PaintedIcon(QSize(16, 16), std::move(paint));
}

QIcon Tick() {
    return Painted([](QPainter& p) {
        p.setPen(QPen(QColor(30, 150, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QIcon Cross() {
    return Painted([](QPainter& p) {
        p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon Warning() {
    return Painted([](QPainter& p) {
        QPainterPath triangle;
        triangle.moveTo(8, 1.5);
        triangle.lineTo(15, 14.5);
        triangle.lineTo(1, 14.5);
        triangle.closeSubpath();
        p.fillPath(triangle, QColor(240, 190, 20));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(8, 6), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.5));
    });
}

QIcon Play() {
    return Painted([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 210));
        p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13.5, 8), QPointF(4, 13.5)}));
    });
}

}  // namespace

QList<QIcon> MakeTrackMarkIcons() {
    return {QIcon(),
            QIcon::fromTheme(QStringLiteral("emblem-ok-symbolic"), Tick()),
            QIcon::fromTheme(QStringLiteral("process-stop"), Cross()),
            QIcon::fromTheme(QStringLiteral("dialog-warning"), Warning()),
            QIcon::fromTheme(QStringLiteral("media-playback-start"), Play())};
}

}  // namespace rova
