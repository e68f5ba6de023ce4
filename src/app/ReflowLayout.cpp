#include "app/ReflowLayout.h"

#include <QWidget>
#include <algorithm>

namespace rova {

TReflowLayout::TReflowLayout(QWidget* parent) : QLayout(parent) {}

TReflowLayout::~TReflowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TReflowLayout::addWidget(QWidget* widget, int stretch) {
    addChildWidget(widget);
    FItems.append({new QWidgetItem(widget), stretch});
    invalidate();
}

void TReflowLayout::addItem(QLayoutItem* item) {
    FItems.append({item, 0});
}

int TReflowLayout::Gap() const {
    const int gap = spacing();
    return gap >= 0 ? gap : 6;
}

QLayoutItem* TReflowLayout::itemAt(int index) const {
    return index >= 0 && index < FItems.size() ? FItems[index].item : nullptr;
}

QLayoutItem* TReflowLayout::takeAt(int index) {
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index).item : nullptr;
}

Qt::Orientations TReflowLayout::expandingDirections() const {
    Qt::Orientations directions;
    for (const Entry& entry : FItems) directions |= entry.item->expandingDirections();
    return directions;
}

QList<TReflowLayout::Line> TReflowLayout::Lines(int width) const {
    QList<Line> lines;
    int used = 0;
    for (int index = 0; index < FItems.size(); ++index) {
        const QLayoutItem* item = FItems[index].item;
        if (item->isEmpty()) {
            if (!lines.isEmpty()) ++lines.last().count;
            continue;
        }
        const int itemWidth = item->minimumSize().width();
        if (lines.isEmpty() || used + Gap() + itemWidth > width) {
            lines.append({index, 0, 0});
            used = itemWidth;
        } else {
            used += Gap() + itemWidth;
        }
        Line& line = lines.last();
        ++line.count;
        line.height = std::max(line.height, item->sizeHint().height());
    }
    return lines;
}

int TReflowLayout::Height(const QList<Line>& lines) const {
    int height = 0;
    for (const Line& line : lines) height += line.height;
    return height + Gap() * std::max(0, static_cast<int>(lines.size()) - 1);
}

int TReflowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return Height(Lines(width - margins.left() - margins.right())) + margins.top() + margins.bottom();
}

QSize TReflowLayout::minimumSize() const {
    QSize size;
    for (const Entry& entry : FItems)
        if (!entry.item->isEmpty()) size = size.expandedTo(entry.item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TReflowLayout::sizeHint() const {
    // All on one line at their preferred widths.
    int width = 0;
    int visible = 0;
    for (const Entry& entry : FItems) {
        if (entry.item->isEmpty()) continue;
        width += entry.item->sizeHint().width();
        ++visible;
    }
    width += Gap() * std::max(0, visible - 1);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right())};
}

void TReflowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<Line> lines = Lines(area.width());
    const int spareHeight = std::max(0, area.height() - Height(lines));
    int top = area.top();
    for (int number = 0; number < lines.size(); ++number) {
        const Line& line = lines[number];
        const int height = line.height + (number == 0 ? spareHeight : 0);
        int minimumWidths = 0;
        int stretches = 0;
        int visible = 0;
        for (int index = line.first; index < line.first + line.count; ++index) {
            if (FItems[index].item->isEmpty()) continue;
            minimumWidths += FItems[index].item->minimumSize().width();
            stretches += FItems[index].stretch;
            ++visible;
        }
        const int spare = std::max(0, area.width() - minimumWidths - Gap() * (visible - 1));
        // Without a growing item the spare width stands before the line's items.
        int left = area.left() + (stretches == 0 ? spare : 0);
        int handedOut = 0;
        for (int index = line.first; index < line.first + line.count; ++index) {
            const Entry& entry = FItems[index];
            if (entry.item->isEmpty()) continue;
            int extra = 0;
            if (stretches > 0 && entry.stretch > 0) {
                handedOut += entry.stretch;
                extra = spare * handedOut / stretches - spare * (handedOut - entry.stretch) / stretches;
            }
            const int width = entry.item->minimumSize().width() + extra;
            entry.item->setGeometry(QRect(left, top, width, height));
            left += width + Gap();
        }
        top += height + Gap();
    }
}

}  // namespace rova
