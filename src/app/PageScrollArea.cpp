#include "app/PageScrollArea.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace rova {

TPageScrollArea::TPageScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
    // The page's own colour shows through, as it did without scrolling.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget()->isAncestorOf(now)) ensureWidgetVisible(now);
    });
}

bool TPageScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The content's wishes changed (a control shown, a longer text): so do this area's, when its
    // own size hint changed. A layout asked for above the page lays out and paints the whole window.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        const QSize hint = sizeHint();
        if (hint != FHint) {
            FHint = hint;
            updateGeometry();
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize TPageScrollArea::sizeHint() const {
    QSize hint = widget()->sizeHint();
    if (widget()->hasHeightForWidth()) hint.setHeight(std::max(hint.height(), widget()->heightForWidth(hint.width())));
    const QMargins frame = contentsMargins();
    return hint + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

}  // namespace rova
