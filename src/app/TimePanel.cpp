#include "app/TimePanel.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace rova {

TTimePanel::TTimePanel(QWidget* parent) : QFrame(parent) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 255, 255));
    setPalette(colours);
    setMinimumHeight(44);
    // The clock and the file size change several times a second: an opaque panel repaints
    // behind them alone, not the page and the tab widget beneath it as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimePanel::paintEvent(QPaintEvent* event) {
    PaintFace(this, {}, event->region());
}

void TTimePanel::PaintFaceBehind(QWidget* child) {
    child->setAttribute(Qt::WA_OpaquePaintEvent);
    child->installEventFilter(this);
}

bool TTimePanel::eventFilter(QObject* watched, QEvent* event) {
    // Runs before the child's own painting, which draws over the face.
    if (event->type() == QEvent::Paint) {
        auto* child = static_cast<QWidget*>(watched);
        PaintFace(child, child->mapTo(this, QPoint()), static_cast<QPaintEvent*>(event)->region());
    }
    return QFrame::eventFilter(watched, event);
}

void TTimePanel::PaintFace(QWidget* target, QPoint offset, const QRegion& region) {
    // Only the face's pixels are copied; it is drawn once per size.
    const qreal ratio = devicePixelRatioF();
    if (FFace.isNull() || FFace.size() != size() * ratio) DrawFace();
    QPainter painter(target);
    for (const QRect& area : region)
        painter.drawPixmap(area, FFace, QRectF((area.topLeft() + offset) * ratio, area.size() * ratio));
}

void TTimePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) FFace = QPixmap();
    QFrame::changeEvent(event);
}

void TTimePanel::DrawFace() {
    FFace = QPixmap(size() * devicePixelRatioF());
    FFace.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&FFace);
    if (parentWidget())
        painter.fillRect(rect(), parentWidget()->palette().brush(parentWidget()->backgroundRole()));
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(area.topLeft(), area.bottomLeft());
    face.setColorAt(0, QColor(6, 8, 14));
    face.setColorAt(1, QColor(22, 28, 40));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(face);
    painter.setPen(QPen(QColor(70, 80, 96), 1));
    painter.drawRoundedRect(area, 4, 4);
}

}  // namespace rova
