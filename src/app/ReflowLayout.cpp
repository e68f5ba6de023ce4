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
    FSizes.clear();
}

int TReflowLayout::Gap() const {
    const int gap = spacing();
    return gap >= 0 ? gap : 6;
}

QLayoutItem* TReflowLayout::itemAt(int index) const {
    return index >= 0 && index < FItems.size() ? FItems[index].item : nullptr;
}

QLayoutItem* TReflowLayout::takeAt(int index) {
    if (index < 0 || index >= FItems.size()) return nullptr;
    FSizes.clear();
    return FItems.takeAt(index).item;
}

Qt::Orientations TReflowLayout::expandingDirections() const {
    Qt::Orientations directions;
    for (const Entry& entry : FItems) directions |= entry.item->expandingDirections();
    return directions;
}

void TReflowLayout::invalidate() {
    FSizes.clear();
    FHeightForWidth[0] = -1;
    QLayout::invalidate();
}

const TReflowLayout::Sizes& TReflowLayout::SizesOf(int index) const {
    if (FSizes.size() != FItems.size()) {
        FSizes.clear();
        for (const Entry& entry : FItems) FSizes.append({entry.item->isEmpty(), {-1, -1}, {-1, -1}});
    }
    Sizes& sizes = FSizes[index];
    if (!sizes.minimum.isValid() && !sizes.empty) {
        sizes.minimum = FItems[index].item->minimumSize();
        sizes.hint = FItems[index].item->sizeHint();
    }
    return sizes;
}

QList<TReflowLayout::Line> TReflowLayout::Lines(int width) const {
    QList<Line> lines;
    int used = 0;
    for (int index = 0; index < FItems.size(); ++index) {
        const Sizes& item = SizesOf(index);
        if (item.empty) {
            if (!lines.isEmpty()) ++lines.last().count;
            continue;
        }
        const int itemWidth = item.minimum.width();
        if (lines.isEmpty() || used + Gap() + itemWidth > width) {
            lines.append({index, 0, 0});
            used = itemWidth;
        } else {
            used += Gap() + itemWidth;
        }
        Line& line = lines.last();
        ++line.count;
        line.height = std::max(line.height, item.hint.height());
    }
    return lines;
}

int TReflowLayout::Height(const QList<Line>& lines) const {
    int height = 0;
    for (const Line& line : lines) height += line.height;
    return height + Gap() * std::max(0, static_cast<int>(lines.size()) - 1);
}

int TReflowLayout::heightForWidth(int width) const {
    if (FHeightForWidth[0] != width) {
        const QMargins margins = contentsMargins();
        FHeightForWidth[1] = Height(Lines(width - margins.left() - margins.right())) + margins.top() + margins.bottom();
        FHeightForWidth[0] = width;
    }
    return FHeightForWidth[1];
}

QSize TReflowLayout::minimumSize() const {
    QSize size;
    for (int index = 0; index < FItems.size(); ++index)
        if (!SizesOf(index).empty) size = size.expandedTo(SizesOf(index).minimum);
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TReflowLayout::sizeHint() const {
    // All on one line at their preferred widths.
    int width = 0;
    int visible = 0;
    for (int index = 0; index < FItems.size(); ++index) {
        if (SizesOf(index).empty) continue;
        width += SizesOf(index).hint.width();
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
            if (SizesOf(index).empty) continue;
            minimumWidths += SizesOf(index).minimum.width();
            stretches += FItems[index].stretch;
            ++visible;
        }
        const int spare = std::max(0, area.width() - minimumWidths - Gap() * (visible - 1));
        // Without a growing item the spare width stands before the line's items.
        int left = area.left() + (stretches == 0 ? spare : 0);
        int handedOut = 0;
        for (int index = line.first; index < line.first + line.count; ++index) {
            const Entry& entry = FItems[index];
            if (SizesOf(index).empty) continue;
            int extra = 0;
            if (stretches > 0 && entry.stretch > 0) {
                handedOut += entry.stretch;
                extra = spare * handedOut / stretches - spare * (handedOut - entry.stretch) / stretches;
            }
            const int width = SizesOf(index).minimum.width() + extra;
            entry.item->setGeometry(QRect(left, top, width, height));
            left += width + Gap();
        }
        top += height + Gap();
    }
}

}  // namespace rova
