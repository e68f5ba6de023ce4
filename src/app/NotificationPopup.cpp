#include "app/NotificationPopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MessageBoxService.h"

namespace rova {

TPopupInfo::TPopupInfo(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FTitle(new QLabel(this)),
      FText(new QLabel(this)),
      FTimeout(new QTimer(this)) {
    setFrameShape(QFrame::Box);
    setFixedSize(260, 120);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FText->setWordWrap(true);
    FText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTitle);
    layout->addWidget(FText, 1);
    FTimeout->setSingleShot(true);
    connect(FTimeout, &QTimer::timeout, this, [this] {
        hide();
        ShowNext();
    });
}

void TPopupInfo::ShowNotice(const QString& title, const QString& text, int timeoutSeconds) {
    const Notice notice{title, text, timeoutSeconds};
    FHistory.append(notice);
    FWaiting.enqueue(notice);
    if (!FTimeout->isActive()) ShowNext();
}

void TPopupInfo::ShowNext() {
    if (FWaiting.isEmpty()) return;
    const Notice notice = FWaiting.dequeue();
    FTitle->setText(DisplayText(notice.title).trimmed());
    FText->setText(DisplayText(notice.text).trimmed());
    FTimeout->start(notice.timeoutSeconds * 1000);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint end(area.right() - width() - 8, area.bottom() - height() - 8);
    show();
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setStartValue(QPoint(end.x(), area.bottom()));
    slide->setEndValue(end);
    slide->setDuration(250);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace rova
