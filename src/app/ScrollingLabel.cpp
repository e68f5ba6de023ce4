#include "app/ScrollingLabel.h"

#include <QTimer>

namespace rova {

TScrollingLabel::TScrollingLabel(QWidget* parent) : QLabel(parent), FTimer(new QTimer(this)) {
    FTimer->setInterval(80);
    connect(FTimer, &QTimer::timeout, this, [this] { ScrollOneCharacter(); });
}

void TScrollingLabel::SetCaption(const QString& caption) {
    FCaption = caption;
    setText(caption);
}

bool TScrollingLabel::Active() const { return FTimer->isActive(); }

void TScrollingLabel::SetActive(bool active) {
    if (active)
        FTimer->start();
    else
        FTimer->stop();
}

void TScrollingLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit MouseEntered();
}

void TScrollingLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit MouseLeft();
}

void TScrollingLabel::ScrollOneCharacter() {
    const QString shown = text();
    if (shown.size() > 1) setText(shown.mid(1) + shown.front());
}

}  // namespace rova
