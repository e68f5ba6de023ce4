#pragma once
// Holds a page's controls and scrolls them when the window is smaller than they need (a small
// screen, a large scale factor); a control that gets the keyboard is scrolled into view. Asks for
// the room its content would like, so that at the window's first size nothing scrolls.
#include <QScrollArea>

namespace rova {

class TPageScrollArea : public QScrollArea {
public:
    TPageScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize FHint;
};

}  // namespace rova
