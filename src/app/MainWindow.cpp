#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "app/Accessibility.h"
#include "app/ErrorReport.h"
#include "app/Main.h"
#include "app/PageScrollArea.h"
#include "audio/Mp3BitRates.h"
#include "bass/bass_funktions.h"
#include "platform/DynamicLibrary.h"
#include "platform/Exception.h"
#include "platform/FullDuplex.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace rova {

const QStringList& Mp3BitRateItems() {
    static const QStringList items = [] {
        QStringList kbps;
        for (int rate : OfferedMp3BitRatesKbps()) kbps << QString::number(rate);
        return kbps;
    }();
    return items;
}

namespace {
// How long the window's end waits for a running sink to finish its file.
constexpr int kSinkEndMs = 10000;
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    PrepareAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Rova Recorder 2.1 "));
    // The program ends once this window is gone (closed, whether on screen or hidden in the tray),
    // after its orderly shutdown; not when the last visible window closes: that may be a message
    // box over the window hidden in the tray. Not at the close itself either: saving the settings
    // still waits for the keyring then, and after a quit no wait would wait any more.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(this, &QObject::destroyed, qApp, &QCoreApplication::quit);
    BassFolder = DynamicLibrary::LibraryFolder();
    FullDuplexProbe = [] { return rova::FullDuplexProbe(); };
    CreateComponents();
    CdTracks = new TrackListModel(this);
    CreateRipper();
    CreateFreeDbLookup();
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    RecordPage = Named(BuildRecordPage(), "RecordPage");
    // The CD page's controls are made when it is first shown.
    CdPage = Named(new QWidget(PageControl1), "CdPage");
    PageControl1->addTab(RecordPage, QStringLiteral(" Record "));
    PageControl1->addTab(CdPage, QStringLiteral(" CD Ripper"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) != CdPage) return;
        RunGuarded(CdPage, [this] {
            EnsureCdPage();
            CdPageShow();
        });
    });
    BuildWindowMenu();
    WatchDevices();
    BindRecordPageHelpers();
    BindInputSelection();
    BindRecording();
    BindMeters();
    HintDisplay = Named(new THintDisplay(this), "HintDisplay");
    qApp->installEventFilter(HintDisplay);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1);
    NameForScreenReaders(this);
    CreateSettingsStorage();
}

QWidget* TForm1::ScrollingPage(QWidget* page, QWidget* content, QLayout* contentLayout, QLayout* foot) {
    const QMargins margins = contentLayout->contentsMargins();
    foot->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TPageScrollArea(content, page), 1);
    layout->addLayout(foot);
    return page;
}

TForm1::~TForm1() {
    // The handler points at this window.
    SetApplicationErrorHandler({});
    // A sink's worker winding down with the components may still report: nobody listens now.
    WindowGoing = true;
    // A run still going (the window was never closed) ends while its source lives: a source
    // released under a reading worker would leave it waiting for data that never comes.
    for (TACSOutput* sink : AllSinks()) {
        if (sink->Status() == ssPaused) sink->Resume();
        if (sink->Status() != ssIdle) sink->Stop();
    }
    PumpUntilNotified(
        [this] {
            for (TACSOutput* sink : AllSinks())
                if (sink->Status() != ssIdle) return false;
            return true;
        },
        kSinkEndMs);
}

void TForm1::HandleCommandLine(const QStringList& parameters) {
    for (const QString& parameter : parameters) {
        if (parameter.toLower() == QLatin1String("-upgrade"))
            PopupInfo->ShowNotice(QStringLiteral("Information!"),
                                  QStringLiteral("\r\nRova Recorder Rova Recorder v2.1.0.3\r\n"
                                                 "Upgrade erfolgreich ausgeführt und abgeschossen."),
                                  4);
        else if (!parameter.isEmpty())
            PopupInfo->ShowNotice(QStringLiteral("Information!"), QStringLiteral("Noch keine Parameter definiert."), 3);
    }
}

void TForm1::FehlerFang(const ErrorSender& sender, const std::exception& error) {
    ShowMessage(MessageKind::Error, FehlerFangText(sender, QString::fromUtf8(error.what()),
                                                   QString::fromStdString(ExceptionClassName(error))));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == lblCountDown) RunGuarded(watched, [this] { lblCountDownMouseMove(); });
        if (watched == btnStartRecord) RunGuarded(watched, [this] { btnStartRecordMouseMove(); });
    }
    if (watched == RecordPage && event->type() == QEvent::Show)
        RunGuarded(RecordPage, [this] { RecordPageShow(); });
    // The captions of the bit-rate and quality fields come and go with their fields.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        const bool shown = event->type() == QEvent::ShowToParent;
        if (watched == cbBitRate) lblBitRate->setVisible(shown);
        if (watched == OggCompression) lblOggQuality->setVisible(shown);
        if (watched == FlacLevel) lblFlacLevel->setVisible(shown);
        if (watched == cbOpusBitRate) lblOpusBitRate->setVisible(shown);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rova
