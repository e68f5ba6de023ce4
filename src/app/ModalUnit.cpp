#include "app/ModalUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace rova {

TForm2::TForm2(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(" CD Ripper "));
    lblFormModal = new QLabel(QStringLiteral("Ripp: "), this);
    lblFormModal->setObjectName(QStringLiteral("lblFormModal"));
    lblFormModal->setWordWrap(true);
    lblFormModal->setTextFormat(Qt::PlainText);
    CdRippProgress = new QProgressBar(this);
    CdRippProgress->setObjectName(QStringLiteral("CdRippProgress"));
    CdRippProgress->setRange(0, 100);
    CdRippProgress->setValue(0);
    CdRippProgress->setTextVisible(false);
    btnCencelModal = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCencelModal->setObjectName(QStringLiteral("btnCencelModal"));

    // Lies over the progress controls and covers the whole dialog while shown.
    lbFreeDbAlbum = new QListWidget(this);
    lbFreeDbAlbum->setObjectName(QStringLiteral("lbFreeDbAlbum"));
    lbFreeDbAlbum->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCencelModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFormModal);
    layout->addWidget(CdRippProgress);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(340, 140);
    resize(380, 150);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    lbFreeDbAlbum->setGeometry(rect());
    lbFreeDbAlbum->raise();
}

}  // namespace rova
