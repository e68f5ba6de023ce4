#include "app/ButtonEdit.h"

#include <QKeyEvent>
#include <QToolButton>

namespace rova {

TButtonEdit::TButtonEdit(QWidget* parent) : QLineEdit(parent), FButton(new QToolButton(this)) {
    setReadOnly(true);
    FButton->setText(QStringLiteral("…"));
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setAccessibleName(QStringLiteral("Ordner wählen"));
    FButton->setToolTip(
        QStringLiteral("Ordner wählen\r\n(im Feld auch mit Enter, Leertaste oder Alt+Pfeil ab)"));
    connect(FButton, &QToolButton::clicked, this, &TButtonEdit::ButtonClicked);
}

namespace {

bool OpensTheChooser(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_F4:
            return true;
        case Qt::Key_Down:
            return event->modifiers() & Qt::AltModifier;
        default:
            return false;
    }
}

}  // namespace

void TButtonEdit::keyPressEvent(QKeyEvent* event) {
    if (OpensTheChooser(event)) {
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
