// The window's size: it can be resized; it starts as large as its pages would like, or as the user
// left it, within the free area of its screen.
#include <QCoreApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "app/ExtraSettings.h"
#include "app/Main.h"
#include "app/PageScrollArea.h"
#include "app/ScreenFit.h"

namespace rova {

namespace {
const QString kSizeKey = QStringLiteral("Window/Size");
}

void TForm1::SizeForScreen() {
    // Controls that start-up showed or filled have asked for a new layout: their wishes count.
    for (TPageScrollArea* page : findChildren<TPageScrollArea*>()) page->updateGeometry();
    SettleLayouts();
    QSize size = sizeHint();
    if (const QSize stored = OpenExtraSettings()->value(kSizeKey).toSize(); stored.isValid()) size = stored;
    // Room for the title bar the desktop puts above the window.
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size() -
                              QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    resize(size.expandedTo(minimumSizeHint()));
    ChosenSize = this->size();
}

void TForm1::FitToBuiltPage() {
    if (!WindowSized || size() != ChosenSize || isMaximized() || isFullScreen()) return;
    SizeForScreen();
    KeepOnScreen();
}

void TForm1::SettleLayouts() {
    // Polished controls ask for a layout too (a push button always does).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    for (int round = 0; round < 8; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (!WindowSized) {
        WindowSized = true;
        SizeForScreen();
    }
    // After the stored position was restored: the frame the desktop adds is known now.
    KeepOnScreen();
    // The new size's layouts before the first paint: each layout asked for later would paint the
    // whole window again.
    SettleLayouts();
}

void TForm1::KeepOnScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn || isMaximized() || isFullScreen()) return;
    const QSize frame = frameGeometry().size() - size();
    const QSize room = shownOn->availableGeometry().size() - frame;
    if (size().width() > room.width() || size().height() > room.height()) {
        resize(size().boundedTo(room).expandedTo(minimumSize()));
        ChosenSize = size();
    }
    if (const auto fitted = FittedIntoScreens(frameGeometry(), AvailableScreenAreas()))
        move(fitted->topLeft());
}

void TForm1::SaveWindowSize() {
    const QSize shown = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    if (shown != ChosenSize) OpenExtraSettings()->setValue(kSizeKey, shown);
}

}  // namespace rova
