#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "app/ErrorReport.h"
#include "app/Main.h"
#include "audio/Mp3BitRates.h"
#include "bass/bass_funktions.h"
#include "platform/Exception.h"
#include "platform/MessageService.h"

namespace rova {

char CdDriveLetter = 'C';

namespace {
// Shown in the file label until the first recording names its file.
const char* const MakerWebAddress = "https://rova-recorder.de";
}  // namespace

const QStringList& Mp3BitRateItems() {
    static const QStringList items = [] {
        QStringList kbps;
        for (int rate : OfferedMp3BitRatesKbps()) kbps << QString::number(rate);
        return kbps;
    }();
    return items;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Rova Recorder 2.1 "));
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    RecordPage = Named(BuildRecordPage(), "RecordPage");
    CdPage = Named(BuildCdPage(), "CdPage");
    PageControl1->addTab(RecordPage, QStringLiteral(" Record "));
    PageControl1->addTab(CdPage, QStringLiteral(" CD Ripper"));
    BuildWindowMenu();
    BindRecordPageHelpers();
    bass::BindCdPlayerHandlers(BassControls());
    HintDisplay = Named(new THintDisplay(this), "HintDisplay");
    qApp->installEventFilter(HintDisplay);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1);
    // One fixed size: the pages are laid out for it and nothing may be cut off.
    setFixedSize(sizeHint().expandedTo(QSize(760, 560)));
}

TForm1::~TForm1() {
    // The handler points at this window.
    SetApplicationErrorHandler({});
}

void TForm1::FormCreate(const QStringList& parameters) {
    SetApplicationErrorHandler([this](const ErrorSender& sender, const std::exception& error) { FehlerFang(sender, error); });
    lblShowSaveFile->SetCaption(QStringLiteral("Rova Recorder 2.1") + QString(12, QLatin1Char(' ')) +
                                QString::fromLatin1(MakerWebAddress) + QString(25, QLatin1Char(' ')));
    CdDriveLetter = 'C';
    rgFormatClick();
    HandleCommandLine(parameters);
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
    // The captions of the bit-rate and quality fields come and go with their fields.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        const bool shown = event->type() == QEvent::ShowToParent;
        if (watched == cbBitRate) lblBitRate->setVisible(shown);
        if (watched == OggCompression) lblOggQuality->setVisible(shown);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rova
