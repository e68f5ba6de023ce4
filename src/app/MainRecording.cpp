// The recording controller: start, pause, stop, the record test, completion and failure.
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/TrackMarkIcons.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace rova {

void TForm1::btnStartRecordClick() {}
void TForm1::btnPauseRecordClick() {}
void TForm1::btnStopRecordClick() {}
void TForm1::cbRecordTestClick() {}

void TForm1::VorbisOut1Done(TComponent*) {
    if (RipRunning) {
        if (Form2) Form2->CdRippProgress->setValue(0);
        if (QTreeWidgetItem* row = CdTracksGrid->topLevelItem(CurrentTrack)) {
            CdTracksGrid->setUpdatesEnabled(false);
            if (!RipCancelled) {
                MarkTrackRow(CurrentTrack, tmRipped);
                row->setCheckState(0, Qt::Unchecked);
                CdTracksGrid->scrollToItem(row);
            } else {
                MarkTrackRow(CurrentTrack, tmStopped);
            }
            CdTracksGrid->setUpdatesEnabled(true);
        }
        EnableRipControls();
    }
    if (ActiveOutput) ActiveOutput->Stop();
}

void TForm1::VorbisOut1ThreadException(TComponent*, const std::exception& E) {
    // The error lives only during this call; the window's part runs on the main thread.
    const QString message = QString::fromUtf8(E.what());
    RunOnMainThread([this, &message] {
        if (ActiveOutput) ActiveOutput->Stop();
        ShowMessage(MessageKind::Warning, message);
        OutputFailed = true;
        if (RipRunning) {
            btnStopRip->setEnabled(false);
            MarkTrackRow(CurrentTrack, tmStopped);
            if (QTreeWidgetItem* row = CdTracksGrid->topLevelItem(CurrentTrack)) CdTracksGrid->scrollToItem(row);
            CDRippIn->ResetInput();
            RipTrackFailed = true;
        }
    });
}

void TForm1::NULLOut1ThreadException(TComponent*, const std::exception&) {}

}  // namespace rova
