#include "app/ButtonEdit.h"

#include <QKeyEvent>
#include <QToolButton>

namespace rova {

TButtonEdit::TButtonEdit(QWidget* parent) : QLineEdit(parent), FButton(new QToolButton(this)) {
    setReadOnly(true);
    FButton->setText(QStringLiteral("…"));
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setAccessibleName(QStringLiteral("Ordner wählen"));
    connect(FButton, &QToolButton::clicked, this, &TButtonEdit::ButtonClicked);
}

void TButtonEdit::keyPressEvent(QKeyEvent* event) {
    // The button takes no focus: from the keyboard, Enter, Space or F4 in the field press it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space ||
        event->key() == Qt::Key_F4) {
        emit ButtonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TButtonEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    FButton->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

}  // namespace rova
