// The recording controller: start, pause, stop, the record test, completion and failure.
#include <QFileInfo>
#include <QTime>
#include <QTimer>

#include "app/DefaultFolders.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "app/RecordFileName.h"
#include "audio/CaptureLossNotice.h"
#include "audio/FileCreateError.h"
#include "bass/TrackMarkIcons.h"
#include "platform/Exception.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace rova {

namespace {

// The duration field as seconds; a text that is no time of day raises the conversion error.
int DurationSeconds(const QString& text) {
    // Parses a time of day, not a free duration: "0:01:30" gives 90000 ms and so 90 seconds, and
    // the longest value is "23:59:59", 86399 seconds. "24:00:00" is already invalid.
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("H:mm:ss"));
    // The throw leaves btnStartRecordClick before it has changed a control, so nothing on the page
    // has to be undone.
    if (!time.isValid()) throw EConvertError("'" + text.toStdString() + "' ist keine gültige Zeitangabe");
    return time.msecsSinceStartOfDay() / 1000;
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Creates the controller first, since the click handlers connected below dereference Recorder. The
// session reports back through three callbacks: a finished sink, a failure text, and a plain
// signal that counts a started file run. That count is the one WaitUntilRunHandled compares with
// FileRunsHandled.
void TForm1::BindRecording() {
    Recorder = std::make_unique<TRecordingController>(
        TRecordSession::Callbacks{[this](TACSFileOut& sink) { RecordingFinished(sink); },
                                  [this](const QString& failure) { RecordingFailed(failure); },
                                  [this] { ++FileRunsStarted; }});
    connect(btnStartRecord, &QPushButton::clicked, this,
            Guarded(btnStartRecord, [this] { btnStartRecordClick(); }));
    connect(btnPauseRecord, &QPushButton::clicked, this,
            Guarded(btnPauseRecord, [this] { btnPauseRecordClick(); }));
    connect(btnStopRecord, &QPushButton::clicked, this,
            Guarded(btnStopRecord, [this] { btnStopRecordClick(); }));
    connect(cbRecordTest, &QCheckBox::toggled, this, Guarded(cbRecordTest, [this] { cbRecordTestClick(); }));
}

// Keeps handling events until the sink is idle and, for a file sink, its end has also been
// processed here. Must run on the thread that receives those events, or the counter would not
// move.
void TForm1::WaitUntilRunHandled(TACSOutput* sink) {
    // A sink wakes this thread when it goes idle, and its handlers arrive as events.
    PumpUntilNotified([this, sink] {
        // Idle alone is not enough for a file sink, because its done or error handler may still be
        // queued. With 3 runs started and 2 handled the wait goes on until the third is counted.
        // NULLOut1 is not part of this count, so its status decides alone.
        return sink->Status() == ssIdle && (sink == NULLOut1 || FileRunsHandled >= FileRunsStarted);
    });
}

// Works in stages: check folder and duration, wait out the countdown, pass the settings to the
// source, lock the page, choose the file name, and only then start the recorder. The checks come
// first so that a refused start leaves the page as it was.
void TForm1::btnStartRecordClick() {
    // The tray entry reaches here too: it does what the button would, and nothing while the button
    // is disabled (no source of the chosen kind, a countdown, a test or a recording running).
    TACSInput* source = SelectedSource();
    if (!source || !btnStartRecord->isEnabled()) return;
    Recorder->BeginRun();
    CreateDefaultFolder(txtSaveFile->text());
    // Tested after CreateDefaultFolder, so a folder that call has just made passes. An empty path
    // is no directory either, which is why both mistakes arrive here and only the inner test tells
    // them apart.
    if (!QFileInfo(txtSaveFile->text()).isDir()) {
        if (txtSaveFile->text().isEmpty()) {
            ShowMessage(MessageKind::Warning, QStringLiteral("Zielverzeichnis angeben!"));
            txtSaveFile->setFocus();
        } else {
            ShowMessage(MessageKind::Error,
                        QStringLiteral("Das angegebene Zielverzeichnis existiert nicht.\r\n"
                                       "Vielleicht wurde es zwischenzeitlich gelöscht oder umbenannt."));
        }
        return;
    }

    CaptureSettings capture;
    if (cbTimeEdit->isChecked()) {
        capture.limitSeconds = DurationSeconds(TimeEdit->text());
        // "0:00:00" is a valid time and passes DurationSeconds as 0, so it has to be caught here.
        // Without the check box, limitSeconds keeps the default of CaptureSettings.
        if (capture.limitSeconds <= 0) {
            ShowMessage(
                MessageKind::Warning,
                QStringLiteral("Aufnahmedauer aktiviert, jedoch die Zeit nicht gesetzt!\r\n"
                               "Bitte geben Sie die Aufnahmedauer ein oder deaktivieren Sie diese Option!"));
            return;
        }
    }

    // A slider value of 0 skips the wait altogether. During the countdown the start button is
    // disabled, which also makes a second call from the tray return at the top.
    if (const int countdown = TimeSlider->value(); countdown > 0) {
        CountDownTimer->start();
        TimeSlider->setEnabled(false);
        btnStartRecord->setEnabled(false);
        btnStopCountDown->setVisible(true);
        btnStopCountDown->repaint();
        const TRecordingController::CountdownEnd end = Recorder->WaitCountdown(countdown);
        // Closed during the countdown: the source is gone with the window.
        if (end == TRecordingController::CountdownEnd::WindowClosed) return;
        // Cancelling undoes exactly what was switched before the wait. The source and the
        // recording controls have not been touched yet.
        if (end == TRecordingController::CountdownEnd::Cancelled) {
            btnStartRecord->setEnabled(true);
            btnStopCountDown->setVisible(false);
            CountDownTimer->stop();
            TimeSlider->setEnabled(true);
            return;
        }
    }

    PropertyGroup->RollUp();
    // Device and sample rate are read only now, after the countdown, while the duration limit was
    // fixed before it.
    capture.device = CDevices->currentIndex();
    // An index other than 0 or 1 leaves the default sample rate of CaptureSettings in place.
    if (cbHerz->currentIndex() == 0) capture.sampleRate = 44100;
    if (cbHerz->currentIndex() == 1) capture.sampleRate = 48000;
    ApplyCapture(*source, capture);

    cbRecordTest->setEnabled(!cbRecordTest->isEnabled());
    btnStartRecord->setEnabled(false);
    xBtnTrayRecord->setChecked(true);
    xBtnTrayRecord->setEnabled(false);
    xBtnTrayStop->setEnabled(true);
    xBtnTrayPause->setEnabled(true);
    cbDirectSoundInput->setEnabled(false);
    cbWaveSoundInput->setEnabled(false);
    btnStopRecord->setEnabled(true);
    btnPauseRecord->setEnabled(true);
    if (btnStopCountDown->isVisible()) btnStopCountDown->setVisible(false);
    // Locked for the whole run. RecordingFinished and RestoreIdleRecordPage enable these controls
    // again, so one added here must be added to both lists there. TimeEdit is handled apart in
    // both, as it depends on cbTimeEdit.
    for (QWidget* control :
         std::initializer_list<QWidget*>{rgFormat, CDevices, cbRecordSource, cbBitRate, OggCompression, FlacLevel,
                                         cbOpusBitRate, cbHerz, cbTimeEdit, TimeEdit})
        control->setEnabled(false);
    PageControl1->setTabVisible(1, false);

    const std::optional<OutputFormat> format = FormatOfWindowIndex(rgFormat->ItemIndex());
    if (!format) return;
    TACSFileOut* sink = FileSink(*format);
    const RecordNameParts name{txtSaveFile->text(), txtSoundTrackNumber->text(), txtSoundArtist->text(),
                               txtSoundTitle->text(), QString::fromLatin1(FileExtension(*format))};
    QString fileName = RecordFileName(name, QDateTime::currentDateTime());
    if (QFileInfo::exists(fileName)) {
        const MessageAnswer answer =
            Messages().Show(MessageKind::Confirmation,
                            QStringLiteral("Eine Aufnahme mit dem Namen ist bereits vorhanden\r\n\r\n") +
                                fileName + QStringLiteral("\r\n\r\nAufnahme überschreiben?"),
                            MessageButtons::YesNo);
        // Yes keeps the existing name, so that recording is overwritten. No asks for another name
        // built from the same parts.
        if (answer == MessageAnswer::No) fileName = KeepingRecordFileName(name, QDateTime::currentDateTime());
    }

    lblShowSaveFile->SetCaption(fileName + QString(10, QLatin1Char(' ')));
    StopWatch->Reset();
    // Set before the start, so that the stop, pause, done and error handlers already act on this
    // sink if one of them is called early.
    ActiveOutput = sink;
    // The encoder values of all formats are passed along, whichever format was chosen. A bit rate
    // text that is no whole number becomes 0 through toInt.
    const RecordTags tags{Utf8(txtSoundTitle->text()),   Utf8(txtSoundArtist->text()),
                          Utf8(txtSoundAlbum->text()),   Utf8(txtSoundComment->text()),
                          Utf8(txtSoundYear->text()),    Utf8(txtSoundTrackNumber->text()),
                          cbBitRate->currentText().toInt(), OggCompression->value(),
                          FlacLevel->value(),                 cbOpusBitRate->currentText().toInt()};
    // The stopwatch was only reset above and begins to count after a successful start. On false
    // neither it nor Timer1 is started.
    if (!Recorder->Start(*sink, Utf8(fileName), tags)) return;
    lblRemainingTime->SetDuration(capture.limitSeconds);
    StopWatch->Start();
    Timer1->start();
}

void TForm1::btnPauseRecordClick() {
    if (!ActiveOutput) return;
    // The result is the state after the switch: true means now paused, so the buttons offer to
    // continue.
    if (Recorder->TogglePause()) {
        StopWatch->Pauze();
        btnPauseRecord->setText(QStringLiteral("&Weiter"));
        xBtnTrayPause->setText(QStringLiteral("Aufnahme fortsetzen"));
        xBtnTrayPause->setChecked(true);
        ResetMeters();
    } else {
        StopWatch->Start();
        btnPauseRecord->setText(QStringLiteral("&Pause"));
        xBtnTrayPause->setText(QStringLiteral("Pause"));
        xBtnTrayPause->setChecked(false);
    }
}

// Only asks the recorder to stop. The start button and the format controls stay locked until
// RecordingFinished or the failure path releases them.
void TForm1::btnStopRecordClick() {
    if (!ActiveOutput) return;
    Timer1->stop();
    StopWatch->Stop();
    xBtnTrayStop->setChecked(true);
    xBtnTrayPause->setEnabled(false);
    try {
        Recorder->Stop();
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Information, QString::fromUtf8(error.what()));
    }
    PageControl1->setTabVisible(1, true);
}

void TForm1::ResetMeters() {
    LeftMeter->SetPosition(0);
    rightMeter->SetPosition(0);
    TrayPeak->SetPosition(0);
}

void TForm1::ResetSelectedInput() {
    if (TACSInput* source = SelectedSource()) source->ResetInput();
}

// Counts the run before telling the recorder, so WaitUntilRunHandled can end even if the work that
// follows throws.
void TForm1::VorbisOut1Done(TComponent* Sender) {
    if (WindowGoing) return;
    ++FileRunsHandled;
    Recorder->SinkDone(Sender);
    if (ActiveOutput) ActiveOutput->Stop();
}

// Called through the session callback once a run has ended, and releases what btnStartRecordClick
// locked. A failed run goes through ResetAfterFailedRun instead.
void TForm1::RecordingFinished(TACSFileOut& sink) {
    Timer1->stop();
    StopWatch->Stop();
    // The configured duration, not the measured time.
    if (cbTimeEdit->isChecked()) StopWatch->SetCaption(TimeEdit->text());
    ResetMeters();
    xBtnTrayStop->setChecked(false);
    xBtnTrayStop->setEnabled(false);
    xBtnTrayPause->setEnabled(false);
    xBtnTrayPause->setText(QStringLiteral("Pause"));
    xBtnTrayRecord->setChecked(false);
    xBtnTrayRecord->setEnabled(true);
    btnStartRecord->setEnabled(true);
    btnStopRecord->setEnabled(false);
    btnPauseRecord->setEnabled(false);
    cbDirectSoundInput->setEnabled(true);
    cbWaveSoundInput->setEnabled(true);
    btnPauseRecord->setText(QStringLiteral("&Pause"));
    for (QWidget* control : std::initializer_list<QWidget*>{rgFormat, CDevices, cbRecordSource, cbBitRate,
                                                            OggCompression, FlacLevel, cbOpusBitRate, cbHerz,
                                                            cbTimeEdit})
        control->setEnabled(true);
    // The duration field is editable only while its check box is on, so it is not in the list
    // above.
    if (cbTimeEdit->isChecked()) TimeEdit->setEnabled(true);
    if (!PropertyGroup->isChecked()) PropertyGroup->setChecked(true);
    PropertyGroup->RollOut();
    cbRecordTest->setEnabled(true);
    PageControl1->setTabVisible(1, true);
    // An empty text means there is nothing to report about the input of this sink.
    if (const std::string lost = CaptureLossNotice(sink.Input()); !lost.empty())
        PopupInfo->ShowNotice(QStringLiteral("Aufnahme"), QString::fromStdString(lost), 10);
    // A WAV recording too long for one file went on in numbered next files. Told once the
    // sink's worker is released, not while it waits for this handler.
    if (&sink == WaveOut1) {
        // The text is moved into the lambda because the local string is gone when the timer fires.
        // With the window as context, Qt drops the call if the window is destroyed first.
        if (const std::string notice = WaveOut1->ContinuationNotice(); !notice.empty())
            QTimer::singleShot(0, this, [text = QString::fromStdString(notice)] {
                ShowMessage(MessageKind::Information, text);
            });
    }
}

// Restores the controls only. Stopwatch, meters and recorder state are left to the caller,
// ResetAfterFailedRun.
void TForm1::RestoreIdleRecordPage() {
    btnStartRecord->setEnabled(true);
    btnStopRecord->setEnabled(false);
    btnPauseRecord->setEnabled(false);
    PropertyGroup->RollOut();
    if (!PropertyGroup->isChecked()) PropertyGroup->setChecked(true);
    for (QWidget* control : std::initializer_list<QWidget*>{cbDirectSoundInput, cbWaveSoundInput,
                                                            cbRecordTest, rgFormat, CDevices, cbRecordSource,
                                                            cbBitRate, OggCompression, FlacLevel, cbOpusBitRate,
                                                            cbHerz, cbTimeEdit})
        control->setEnabled(true);
    for (QAction* entry : {xBtnTrayRecord, xBtnTrayStop, xBtnTrayPause}) entry->setEnabled(false);
    if (cbTimeEdit->isChecked()) TimeEdit->setEnabled(true);
    PageControl1->setTabVisible(1, true);
}

void TForm1::VorbisOut1ThreadException(TComponent*, const std::exception& E) {
    // The error lives only during this call; the window's part runs on the main thread.
    const QString message = SinkFailureText(E);
    // The lambda holds message by reference, so this relies on RunOnMainThread returning only
    // after the lambda has run. A merely queued call would need its own copy.
    RunOnMainThread([this, &message] {
        if (WindowGoing) return;
        // A run that ends in an error counts as handled too, otherwise WaitUntilRunHandled would
        // go on waiting for it.
        ++FileRunsHandled;
        // While the recorder is running, it takes over the failure. Otherwise the output and the
        // input are shut down here and the page is reset directly.
        if (Recorder->Running()) {
            Recorder->SinkFailed(message);
            return;
        }
        if (ActiveOutput) ActiveOutput->Stop();
        ResetSelectedInput();
        RecordingFailed(message);
    });
}

// Resets the page first, so it is back in its idle state by the time the message appears.
void TForm1::RecordingFailed(const QString& message) {
    ResetAfterFailedRun();
    ShowMessage(MessageKind::Warning, message);
}

// Clears the elapsed time as well, whereas RecordingFinished leaves a time on display.
void TForm1::ResetAfterFailedRun() {
    StopWatch->Stop();
    StopWatch->Reset();
    LeftMeter->SetPosition(0);
    rightMeter->SetPosition(0);
    RestoreIdleRecordPage();
    Recorder->RunFailed();
}

// Runs the selected source into NULLOut1 instead of a file sink, so no file name or tags are
// needed. The same handler serves switching on and off.
void TForm1::cbRecordTestClick() {
    Recorder->BeginRun();
    try {
        if (cbRecordTest->isChecked()) {
            TACSInput* source = SelectedSource();
            if (!source) throw EACSException("Keine Aufnahmequelle vorhanden.");
            // Default settings: the duration limit and sample rate chosen on the page are not
            // filled in for a test.
            ApplyCapture(*source, {});
            NULLOut1->SetInput(source);
            for (QWidget* control : std::initializer_list<QWidget*>{btnStartRecord, cbDirectSoundInput,
                                                                    cbWaveSoundInput, CDevices})
                control->setEnabled(false);
            ActiveOutput = NULLOut1;
            // An earlier test may still be winding down, so the sink must be idle before it runs
            // again.
            WaitUntilRunHandled(NULLOut1);
            NULLOut1->Run();
            // NULLOut1ThreadException reports to the recorder, so an error that arrived during Run
            // keeps Timer1 from starting.
            if (!Recorder->Failed()) Timer1->start();
        } else {
            Timer1->stop();
            if (ActiveOutput) ActiveOutput->Stop();
            ResetMeters();
            for (QWidget* control : std::initializer_list<QWidget*>{btnStartRecord, cbDirectSoundInput,
                                                                    cbWaveSoundInput, CDevices})
                control->setEnabled(true);
            // Has to stay behind the loop, which enables the start button regardless of the source
            // and would override what this call sets.
            EnableRecordingForSource();
        }
    } catch (const std::exception&) {
        // Unchecking emits toggled, which leads back to this handler and its else branch for the
        // clean-up. If the box is already off, Qt emits nothing, so this cannot loop.
        cbRecordTest->setChecked(false);
    }
}

// The test's counterpart to VorbisOut1ThreadException. It leaves FileRunsHandled alone, because
// test runs are not counted as started either.
void TForm1::NULLOut1ThreadException(TComponent*, const std::exception& E) {
    const QString message = QString::fromUtf8(E.what());
    RunOnMainThread([this, &message] {
        // Checked inside the lambda, as the window may begin to close between the error on the
        // worker and this call.
        if (WindowGoing) return;
        NULLOut1->Stop();
        ResetSelectedInput();
        for (QWidget* control :
             std::initializer_list<QWidget*>{btnStartRecord, cbDirectSoundInput, cbWaveSoundInput})
            control->setEnabled(true);
        // Leads to cbRecordTestClick, whose else branch also enables CDevices, missing from the
        // loop above. That handler calls BeginRun, so RunFailed must come after this line.
        cbRecordTest->setChecked(false);
        LeftMeter->SetPosition(0);
        rightMeter->SetPosition(0);
        Recorder->RunFailed();
        ShowMessage(MessageKind::Warning, message);
    });
}

}  // namespace rova
