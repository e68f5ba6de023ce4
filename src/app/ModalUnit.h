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
    QLabel* lblRipDetails;  // track n of N, the whole rip, time gone and left, read speed
    QPushButton* btnCencelModal;
    QListWidget* lbFreeDbAlbum;

    // Shows the dialog in its progress role, modal, for the track `title`; closing it is refused
    // until EndRipProgress or "Abbrechen".
    void ShowRipProgress(const QString& title);
    void SetRipProgress(int percent);
    void SetRipDetails(const QString& details);
    void EndRipProgress();
    bool RipProgressShown() const { return FRipProgressShown; }
    void btnCencelModalClick();
    void lbFreeDbAlbumListBoxDblClick();

    // ---- FreeDB matches: the list over the whole dialog, shown modeless with `hint`
    void ShowMatches(const QStringList& matches, const QString& hint);
    void HideMatches();
    void ClearMatches();

    // Closing is refused while the progress is shown (frame close, Escape).
    void reject() override;

signals:
    // "Abbrechen" was pressed during a rip.
    void cancelRequested();
    // The user chose `match` (a line of the list) by double click or Enter; the dialog is closed.
    void MatchChosen(const QString& match);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TForm1* FForm1;
    bool FRipProgressShown = false;
};

}  // namespace rova
