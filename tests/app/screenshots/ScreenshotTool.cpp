// Shows the main window's pages and the rip dialog on a real X server and saves a screenshot
// of each into the folder given as the argument (used by scripts/screenshots under Xvfb).
#include <QApplication>
#include <QHelpEvent>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/TrackMarkIcons.h"
#include "platform/AppFiles.h"
#include "platform/MainThread.h"

namespace {

void Save(QWidget* window, const QString& file) {
    rova::PumpEventsFor(400);
    const QRect area = window->frameGeometry();
    QScreen* screen = window->screen();
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file);
}

// A few rows so the list's marks, tint and columns can be judged.
void AddSampleTracks(rova::TForm1& form) {
    const QStringList titles = {"Überall Grün", "Bärentanz", "Straße nach Süden", "Titel", "Größenwahn"};
    const QStringList times = {"4:07", "3:59", "12:45", "0:59", "5:10"};
    const int marks[] = {rova::tmRipped, rova::tmStopped, rova::tmBadTitle, rova::tmPlaying, rova::tmNone};
    for (int i = 0; i < titles.size(); ++i) {
        const QStringList time = times[i].split(QLatin1Char(':'));
        form.CdTracks->AddTrack({.number = i + 1,
                                 .title = titles[i],
                                 .minutes = time[0].toInt(),
                                 .seconds = time[1].toInt(),
                                 .ticked = i % 2 == 0,
                                 .mark = static_cast<rova::TrackMark>(marks[i])});
    }
    for (auto* control : std::initializer_list<QWidget*>{form.PanelCdTracks, form.FreeDbPanel, form.RipFormatGroup,
                                                          form.txtCdAlbum, form.txtCdArtist, form.txtCdYear,
                                                          form.btnStartRip})
        control->setEnabled(true);
    form.txtCdAlbum->setText(QStringLiteral("Müllers Lieder"));
    form.txtCdArtist->setText(QStringLiteral("Jürgen Größ"));
    form.txtCdYear->setText(QStringLiteral("2004"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // Settings of this run only: each run starts at the window's own first size.
    const QTemporaryDir settings;
    rova::SetAppFileFolderOverride(settings.path().toStdString());
    rova::TForm1 form;
    form.FormCreate({});
    form.Form2 = new rova::TForm2(&form);
    form.CDevices->addItem(QStringLiteral("HDA Intel PCH, ALC892 Analog"));
    form.cbRecordSource->addItem(QStringLiteral("Mikrofon"));
    form.txtSaveFile->setText(QDir::homePath() + QStringLiteral("/Aufnahmen/"));
    form.TimeSlider->setValue(7);
    form.lblRecInKb->setText(QStringLiteral("Dateigröße in Bytes: 1.200.000"));
    // As during a recording of fixed duration.
    form.StopWatch->SetCaption(QStringLiteral("00:00:07.3"));
    form.lblRemainingTime->setText(QStringLiteral("Rest 00:04:53"));
    form.LeftMeter->SetPosition(40);
    form.rightMeter->SetPosition(110);
    form.show();
    Save(&form, folder + "/" + prefix + "record-page.png");

    // A hint as the mouse would raise it, to check its line breaks.
    const QPoint over = form.LeftMeter->rect().center();
    QHelpEvent hover(QEvent::ToolTip, over, form.LeftMeter->mapToGlobal(over));
    QApplication::sendEvent(form.LeftMeter, &hover);
    Save(&form, folder + "/" + prefix + "hint.png");

    form.PageControl1->setCurrentIndex(1);
    AddSampleTracks(form);
    Save(&form, folder + "/" + prefix + "cd-page.png");

    form.Form2->lblFormModal->setText(QStringLiteral("Ripp: Straße nach Süden (Live in Köln, Zugabe mit Überlänge)"));
    form.Form2->CdRippProgress->setValue(40);
    form.Form2->show();
    Save(form.Form2, folder + "/" + prefix + "rip-dialog.png");

    form.Form2->lbFreeDbAlbum->addItems({"rock 7b0c4d0a Jürgen Größ / Müllers Lieder",
                                         "misc 7b0c4d0b Jürgen Größ / Müllers Lieder (Live)", "."});
    form.Form2->lbFreeDbAlbum->setVisible(true);
    Save(form.Form2, folder + "/" + prefix + "freedb-list.png");
    return 0;
}
