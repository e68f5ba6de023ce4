#pragma once
// The small dialog " CD Ripper ": the progress of the track being ripped (modal) or, in its
// FreeDB role, the list of matches covering the whole dialog (modeless). Main thread only.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

namespace rova {

class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1* owner);

    QLabel* lblFormModal;
    QProgressBar* CdRippProgress;
    QPushButton* btnCencelModal;
    QListWidget* lbFreeDbAlbum;

    // Shows the dialog in its progress role and returns when it closes.
    void ShowRipProgress();
    void btnCencelModalClick();
    void lbFreeDbAlbumListBoxDblClick();

    // ---- FreeDB matches: the list over the whole dialog, shown modeless with `hint`
    void ShowMatches(const QStringList& matches, const QString& hint);
    void HideMatches();
    void ClearMatches();

    // Closing is refused while the owner's rip dialog is locked (frame close, Escape).
    void reject() override;

signals:
    // The user chose `match` (a line of the list) by double click or Enter; the dialog is closed.
    void MatchChosen(const QString& match);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TForm1* FForm1;
};

}  // namespace rova
