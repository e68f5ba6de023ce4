#include "app/ModalUnit.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/Main.h"
#include "platform/ErrorRouting.h"
#include "platform/MessageService.h"

namespace rova {

TForm2::TForm2(TForm1* owner) : QDialog(owner), FForm1(owner) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(" CD Ripper "));
    lblFormModal = new QLabel(QStringLiteral("Ripp: "), this);
    lblFormModal->setObjectName(QStringLiteral("lblFormModal"));
    lblFormModal->setWordWrap(true);
    lblFormModal->setTextFormat(Qt::PlainText);
    CdRippProgress = new QProgressBar(this);
    CdRippProgress->setObjectName(QStringLiteral("CdRippProgress"));
    CdRippProgress->setAccessibleName(QStringLiteral("Fortschritt"));
    CdRippProgress->setRange(0, 100);
    CdRippProgress->setValue(0);
    CdRippProgress->setTextVisible(false);
    lblRipDetails = new QLabel(this);
    lblRipDetails->setObjectName(QStringLiteral("lblRipDetails"));
    lblRipDetails->setTextFormat(Qt::PlainText);
    btnCencelModal = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCencelModal->setObjectName(QStringLiteral("btnCencelModal"));
    btnCencelModal->setDefault(true);
    connect(btnCencelModal, &QPushButton::clicked, this,
            Guarded(btnCencelModal, [this] { btnCencelModalClick(); }));

    // Lies over the progress controls and covers the whole dialog while shown.
    lbFreeDbAlbum = new QListWidget(this);
    lbFreeDbAlbum->setObjectName(QStringLiteral("lbFreeDbAlbum"));
    lbFreeDbAlbum->setVisible(false);
    connect(lbFreeDbAlbum, &QListWidget::itemDoubleClicked, this,
            Guarded(lbFreeDbAlbum, [this] { lbFreeDbAlbumListBoxDblClick(); }));
    // Enter chooses the line as a double click does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(key, lbFreeDbAlbum, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this,
                Guarded(lbFreeDbAlbum, [this] { lbFreeDbAlbumListBoxDblClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCencelModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFormModal);
    layout->addWidget(CdRippProgress);
    layout->addWidget(lblRipDetails);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(340, 170);
    resize(380, 180);
}

void TForm2::ShowRipProgress(const QString& title) {
    lblFormModal->setText(QStringLiteral("Ripp: ") + title);
    FRipProgressShown = true;
    if (isVisible() && isModal()) return;
    lbFreeDbAlbum->hide();
    // A match list still open as a modeless window cannot become modal in place.
    hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    btnCencelModal->setFocus();
}

void TForm2::SetRipProgress(int percent) {
    CdRippProgress->setValue(percent);
}

void TForm2::SetRipDetails(const QString& details) {
    lblRipDetails->setText(details);
}

void TForm2::EndRipProgress() {
    FRipProgressShown = false;
    close();
    setWindowModality(Qt::NonModal);
}

void TForm2::btnCencelModalClick() {
    EndRipProgress();
    emit cancelRequested();
}

void TForm2::lbFreeDbAlbumListBoxDblClick() {
    QListWidgetItem* line = lbFreeDbAlbum->currentItem();
    if (!line || !line->isSelected()) return;
    if (line->text().size() > 1) {
        hide();
        close();
        lbFreeDbAlbum->hide();
        emit MatchChosen(line->text());
    } else {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Die Auswahl ist nicht korrekt!\r\nVersuchen Sie es noch einmal."));
    }
}

void TForm2::ShowMatches(const QStringList& matches, const QString& hint) {
    lbFreeDbAlbum->clear();
    lbFreeDbAlbum->addItems(matches);
    lbFreeDbAlbum->setVisible(true);
    lbFreeDbAlbum->setToolTip(hint);
    show();
    lbFreeDbAlbum->setFocus();
}

void TForm2::HideMatches() {
    lbFreeDbAlbum->hide();
}

void TForm2::ClearMatches() {
    lbFreeDbAlbum->clear();
}

void TForm2::reject() {
    if (FRipProgressShown) return;
    QDialog::reject();
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    lbFreeDbAlbum->setGeometry(rect());
    lbFreeDbAlbum->raise();
}

}  // namespace rova
