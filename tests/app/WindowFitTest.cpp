// The window on the screen the tests run on: the suite's default screen, and again on a 1024x600
// screen and at scale factor 2 on a 1280x900 screen (tests/app/CMakeLists.txt runs them there).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScreen>
#include <QScrollBar>
#include <cstdlib>

#include "SettingsRun.h"
#include "app/PageScrollArea.h"
#include "platform/MainThread.h"

namespace rova {
namespace {

// A desktop's panel and the window's title bar take this much of the screen's height.
constexpr int kPanelAndTitleBar = 32 + 32;

QRect ScreenArea(const QWidget& form) {
    return form.screen()->availableGeometry();
}

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

TPageScrollArea* ScrollerOf(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* scroller = dynamic_cast<TPageScrollArea*>(parent)) return scroller;
    return nullptr;
}

class WindowFit : public test::WindowTest {
protected:
    void SetUp() override {
        // The extra runs name the screen they asked for: the test must not pass on another one.
        if (const char* expected = std::getenv("ROVA_TEST_SCREEN")) {
            const QSize size = form.screen()->geometry().size();
            ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QString::fromLatin1(expected));
        }
        form.FormCreate({});
    }
};

TEST_F(WindowFit, ResizableWithAMinimumThatFitsTheScreenBesideAPanel) {
    form.show();
    const QSize room = ScreenArea(form).size() - QSize(0, kPanelAndTitleBar);
    EXPECT_LE(form.minimumSize().width(), room.width());
    EXPECT_LE(form.minimumSize().height(), room.height());
    EXPECT_LT(form.minimumSize().width(), form.maximumSize().width());
    EXPECT_LT(form.minimumSize().height(), form.maximumSize().height());
    EXPECT_TRUE(ScreenArea(form).contains(form.frameGeometry()))
        << "the first size fits the screen: " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
        << form.frameGeometry().width() << "x" << form.frameGeometry().height() << " min " << form.minimumSize().width()
        << "x" << form.minimumSize().height() << " hint " << form.sizeHint().width() << "x" << form.sizeHint().height();

    // Larger than the pages would like, the room goes to the tag fields and the track list; the
    // buttons stay at the foot.
    form.resize(form.sizeHint());
    PumpEventsFor(50);
    const int titleWidth = form.txtSoundTitle->width();
    form.resize(form.sizeHint() + QSize(200, 150));
    PumpEventsFor(50);
    EXPECT_GE(form.txtSoundTitle->width(), titleWidth + 100);
    form.PageControl1->setCurrentWidget(form.CdPage);
    PumpEventsFor(50);
    EXPECT_GT(form.CdTracksGrid->width(), form.CdTracksGrid->minimumWidth() + 100);
    EXPECT_GE(form.CdTracksGrid->height(), form.CdTracksGrid->minimumHeight() + 100);
    EXPECT_LT(GlobalRect(form.CdPage).bottom() - GlobalRect(form.btnStopRip).bottom(), 24)
        << "the rip buttons keep to the page's foot";
}

// Every button is inside the screen: the ones that start and stop work at once, the others once
// the page is scrolled to them (which a keyboard user gets by moving to them).
TEST_F(WindowFit, EveryButtonOfBothPagesCanBeReachedOnTheScreen) {
    form.show();
    const QRect screen = ScreenArea(form);
    for (QWidget* page : {form.RecordPage, form.CdPage}) {
        form.PageControl1->setCurrentWidget(page);
        PumpEventsFor(20);
        for (QWidget* button : {static_cast<QWidget*>(form.btnStartRecord), static_cast<QWidget*>(form.btnStopRecord),
                                static_cast<QWidget*>(form.btnPauseRecord), static_cast<QWidget*>(form.btnStartRip),
                                static_cast<QWidget*>(form.btnStopRip)})
            if (page->isAncestorOf(button)) {
                EXPECT_TRUE(screen.contains(GlobalRect(button))) << button->objectName().toStdString();
            }
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(page)) continue;
            const std::string name = (button->objectName() + " " + button->text()).toStdString();
            QRect shownIn = screen;
            if (TPageScrollArea* scroller = ScrollerOf(button)) {
                scroller->ensureWidgetVisible(button);
                PumpEventsFor(10);
                shownIn = shownIn.intersected(GlobalRect(scroller->viewport()));
            }
            EXPECT_TRUE(shownIn.contains(GlobalRect(button))) << name;
        }
        // Where the screen has the room of 1024x600 beside a panel, nothing needs scrolling.
        if (screen.width() >= 1024 && screen.height() >= 600) {
            const TPageScrollArea* scroller = page->findChild<TPageScrollArea*>();
            EXPECT_FALSE(scroller->verticalScrollBar()->isVisible()) << page->objectName().toStdString();
            EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << page->objectName().toStdString();
        }
    }
}

TEST(WindowFitSettings, APositionOffTheScreenIsNeitherRestoredNorSaved) {
    test::CaptureDevices devices;
    test::SettingsRun run;
    // Stored where the window would hang over the screen's bottom right corner.
    auto form = run.Start([&](TForm1& created) {
        const QRect screen = created.screen()->availableGeometry();
        const QPoint corner = screen.bottomRight() - QPoint(100, 80);
        run.WriteSettings(
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Configuration>\r\n  <RovaRecorder>\r\n"
            "    <NormPos>" +
            QStringLiteral("%1,%2,%3,%4").arg(corner.x()).arg(corner.y()).arg(corner.x() + 800).arg(corner.y() + 500).toStdString() +
            "</NormPos>\r\n  </RovaRecorder>\r\n</Configuration>\r\n");
    });
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << "restored inside the screen";

    // Pushed half off the screen's top left (a larger scale factor than the screen allows).
    form->move(screen.topLeft() - QPoint(300, 200));
    PumpEventsFor(20);
    const QSize size = form->frameGeometry().size();
    test::SettingsRun::Exit(std::move(form));
    const std::string saved = run.Settings();
    const QString expected = QStringLiteral("<NormPos>%1,%2,%3,%4</NormPos>")
                                 .arg(screen.left())
                                 .arg(screen.top())
                                 .arg(screen.left() + size.width())
                                 .arg(screen.top() + size.height());
    EXPECT_NE(saved.find(expected.toStdString()), std::string::npos) << saved;
}

}  // namespace
}  // namespace rova
