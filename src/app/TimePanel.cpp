#include "app/TimePanel.h"

#include <QLinearGradient>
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

void TTimePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (parentWidget()) painter.fillRect(rect(), parentWidget()->palette().brush(parentWidget()->backgroundRole()));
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
