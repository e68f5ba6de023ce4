#pragma once
// The small dialog " CD Ripper ": the progress of the track being ripped (modal) or, in its
// FreeDB role, the list of matches covering the whole dialog (modeless).
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace rova {

class TForm2 : public QDialog {
public:
    explicit TForm2(QWidget* owner);

    QLabel* lblFormModal;
    QProgressBar* CdRippProgress;
    QPushButton* btnCencelModal;
    QListWidget* lbFreeDbAlbum;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace rova
