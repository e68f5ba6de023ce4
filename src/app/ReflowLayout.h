#pragma once
// A row of widgets that wraps onto further lines when the width runs short, so a page fits a narrow
// or highly scaled screen without cutting anything off. Each line shares its spare width among its
// growing items by their stretch; a line without a growing item keeps to the right edge (where
// buttons that start work are found). The first line takes any spare height.
#include <QLayout>
#include <QList>

namespace rova {

class TReflowLayout : public QLayout {
public:
    explicit TReflowLayout(QWidget* parent = nullptr);
    ~TReflowLayout() override;

    void addWidget(QWidget* widget, int stretch = 0);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(FItems.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
    };
    // An item's sizes, asked once until the layout is invalidated: a parent asks for the height at
    // several widths, and each asks every item.
    struct Sizes {
        bool empty;
        QSize minimum;
        QSize hint;
    };
    struct Line {
        int first;
        int count;
        int height;
    };
    // The lines the visible items fall into at `width` (inside the margins).
    QList<Line> Lines(int width) const;
    int Height(const QList<Line>& lines) const;
    // The space between items and between lines.
    int Gap() const;

    const Sizes& SizesOf(int index) const;

    QList<Entry> FItems;
    mutable QList<Sizes> FSizes;  // by item, filled as asked
    mutable int FHeightForWidth[2] = {-1, -1};  // the last width asked for, and its height
};

}  // namespace rova
