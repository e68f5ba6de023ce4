#include "app/unitSplashScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "app/AccentColor.h"

namespace rova {

TfrmSplashScreen* frmSplashScreen = nullptr;

namespace {

QPixmap SplashPicture() {
    // Drawn for the screen's pixel ratio: sharp at any scale.
    const QSize size(420, 220);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0, QColor(24, 30, 44));
    background.setColorAt(1, QColor(8, 10, 16));
    painter.fillRect(QRect(QPoint(0, 0), size), background);
    painter.setPen(QPen(AccentColor(), 3));
    for (int x = 20; x < 400; x += 6) {
        const int level = 10 + (x * 37 % 53);
        painter.drawLine(x, 190 - level, x, 190);
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 40, size.width(), 48), Qt::AlignCenter, QStringLiteral("Rova Recorder 2.1"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(14);
    painter.setFont(subtitle);
    painter.setPen(QColor(180, 200, 220));
    painter.drawText(QRect(0, 92, size.width(), 24), Qt::AlignCenter, QStringLiteral("Aufnahme · CD Ripper · FreeDB"));
    return picture;
}

}  // namespace

TfrmSplashScreen::TfrmSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ImgSplashScreen(new QLabel(this)) {
    setObjectName(QStringLiteral("frmSplashScreen"));
    ImgSplashScreen->setObjectName(QStringLiteral("ImgSplashScreen"));
    ImgSplashScreen->setPixmap(SplashPicture());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImgSplashScreen);
    setFixedSize(ImgSplashScreen->sizeHint());
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    frmSplashScreen = this;
}

TfrmSplashScreen::~TfrmSplashScreen() {
    if (frmSplashScreen == this) frmSplashScreen = nullptr;
}

void TfrmSplashScreen::closeEvent(QCloseEvent* event) {
    if (CloseAllowed)
        event->accept();
    else
        event->ignore();
}

}  // namespace rova
