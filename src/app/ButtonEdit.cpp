#include "app/ButtonEdit.h"

#include <QToolButton>

namespace rova {

TButtonEdit::TButtonEdit(QWidget* parent) : QLineEdit(parent), FButton(new QToolButton(this)) {
    setReadOnly(true);
    FButton->setText(QStringLiteral("…"));
    FButton->setCursor(Qt::ArrowCursor);
    FButton->setFocusPolicy(Qt::NoFocus);
    connect(FButton, &QToolButton::clicked, this, &TButtonEdit::ButtonClicked);
}

void TButtonEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    FButton->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

}  // namespace rova
