#include "app/SevenSegmentDisplay.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "app/AccentColor.h"

namespace rova {

namespace {

// Segments a to g, lit per digit.
constexpr std::array<uint8_t, 10> DigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void PaintDigit(QPainter& painter, const QRectF& box, int digit, const QColor& lit, const QColor& unlit) {
    const double w = box.width(), h = box.height();
    const double t = std::max(2.0, w * 0.2);  // segment thickness
    const double x = box.left(), y = box.top();
    const std::array<QRectF, 7> segments = {
        QRectF(x + t, y, w - 2 * t, t),                       // a
        QRectF(x + w - t, y + t, t, h / 2 - 1.5 * t),         // b
        QRectF(x + w - t, y + h / 2 + t / 2, t, h / 2 - 1.5 * t),  // c
        QRectF(x + t, y + h - t, w - 2 * t, t),               // d
        QRectF(x, y + h / 2 + t / 2, t, h / 2 - 1.5 * t),     // e
        QRectF(x, y + t, t, h / 2 - 1.5 * t),                 // f
        QRectF(x + t, y + h / 2 - t / 2, w - 2 * t, t),       // g
    };
    const uint8_t mask = digit >= 0 ? DigitSegments[digit] : 0;
    for (size_t i = 0; i < segments.size(); ++i)
        painter.fillRect(segments[i].adjusted(0.5, 0.5, -0.5, -0.5), mask & (1u << i) ? lit : unlit);
}

}  // namespace

TSevenSegmentDisplay::TSevenSegmentDisplay(QWidget* parent) : QWidget(parent) {
    setMinimumSize(sizeHint());
}

void TSevenSegmentDisplay::SetValue(int value) {
    value = std::clamp(value, 0, FMaximum);
    if (value == FValue) return;
    FValue = value;
    update();
}

void TSevenSegmentDisplay::SetMaximum(int maximum) {
    FMaximum = std::max(0, maximum);
    SetValue(FValue);
}

QString TSevenSegmentDisplay::Text() const {
    return LeadingZero ? QStringLiteral("%1").arg(FValue, 2, 10, QLatin1Char('0')) : QString::number(FValue);
}

void TSevenSegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(16, 20, 28));
    const QColor lit = AccentColor();
    const QColor unlit(30, 36, 46);
    const int tens = FValue / 10 % 10, ones = FValue % 10;
    const double margin = height() * 0.15;
    const double digitHeight = height() - 2 * margin;
    const double digitWidth = std::min(digitHeight * 0.55, (width() - 3 * margin) / 2);
    const double left = (width() - 2 * digitWidth - margin) / 2;
    PaintDigit(painter, QRectF(left, margin, digitWidth, digitHeight), LeadingZero || tens ? tens : -1, lit, unlit);
    PaintDigit(painter, QRectF(left + digitWidth + margin, margin, digitWidth, digitHeight), ones, lit, unlit);
}

}  // namespace rova
