// The window menu on the real window: to the tray and back, stay on top, hints, About, the gauge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QHelpEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <filesystem>

#include "WindowFixture.h"
#include "app/Main.h"
#include "app/MessageBoxService.h"
#include "platform/AppFiles.h"
#include "platform/MainThread.h"
#include "support/SecretServiceFixture.h"

namespace rova {
namespace {

class TrayMenuTest : public test::StartedWindowTest {
protected:
    TrayMenuTest() {
        PumpUntilNotified([this] { return form.isVisible(); }, 5000);
    }
};

// Counts the tool tip events that reach one control.
class ToolTipCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) ++count;
        return false;
    }
};

TEST_F(TrayMenuTest, EntriesInMenuOrder) {
    struct Entry {
        const char* name;
        const char* caption;
        bool checkable, checked, enabled;
    };
    const Entry entries[] = {
        {"PopMinToTray", "Ins Tray minimieren", true, false, true},
        {"StayonTop1", "Immer im Vordergrund", true, false, true},
        {"NoHintShow", "Hinweise am Mauszeiger", true, true, true},
        {"N3", "", false, false, true},
        {"xBtnTrayRecord", "Record", true, false, false},
        {"xBtnTrayStop", "Stop", true, false, false},
        {"xBtnTrayPause", "Pause", true, false, false},
        {"N5", "", false, false, true},
        {"FullDuplexCheck", "Full-Duplex Check", false, false, true},
        {"N1", "", false, false, true},
        {"About1", "Info", false, false, true},
        {"N2", "", false, false, true},
    };
    const QList<QAction*> actions = form.PopupMenu1->actions();
    ASSERT_EQ(actions.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        QAction* action = actions[static_cast<int>(i)];
        EXPECT_EQ(action->objectName(), e.name);
        EXPECT_EQ(action->text(), e.caption) << e.name;
        EXPECT_EQ(action->isSeparator(), QString(e.caption).isEmpty()) << e.name;
        EXPECT_EQ(action->isCheckable(), e.checkable) << e.name;
        EXPECT_EQ(action->isChecked(), e.checked) << e.name;
        EXPECT_EQ(action->isEnabled(), e.enabled) << e.name;
    }
    EXPECT_EQ(form.TrayPeak->Icon()->contextMenu(), form.PopupMenu1);
    EXPECT_EQ(form.btnWindowMenu->menu(), form.PopupMenu1);
    EXPECT_EQ(form.btnWindowMenu->accessibleName(), "Menü");
    EXPECT_FALSE(form.btnWindowMenu->accessibleDescription().isEmpty());
    EXPECT_TRUE(form.btnWindowMenu->focusPolicy() & Qt::TabFocus);
}

TEST_F(TrayMenuTest, AltMOpensTheMenu) {
    form.activateWindow();
    ASSERT_TRUE(PumpUntilNotified([this] { return QApplication::activeWindow() == &form; }, 5000));
    bool opened = false;
    QObject::connect(form.PopupMenu1, &QMenu::aboutToShow, form.PopupMenu1, [&] {
        opened = true;
        QTimer::singleShot(0, form.PopupMenu1, &QMenu::close);
    });
    QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(PumpUntilNotified([&] { return opened; }, 5000));
}

TEST_F(TrayMenuTest, ToTheTrayAndBack) {
    form.TrayPeak->SetTrayCheck([] { return true; });
    form.PopMinToTray->trigger();
    EXPECT_TRUE(form.TrayPeak->Visible());
    EXPECT_TRUE(form.TrayPeak->Enabled());
    EXPECT_TRUE(form.TrayPeak->HideTaskButton());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.PopMinToTray->text(), "Wiederherstellen");
    EXPECT_EQ(form.TrayPeak->Hint(), "Rova Recorder:\r\nMenü rechte Maustaste.");
    EXPECT_EQ(form.TrayPeak->Icon()->toolTip(), "Rova Recorder:\nMenü rechte Maustaste.");
    // Idle: the tray's Record is the way to start.
    EXPECT_TRUE(form.xBtnTrayRecord->isEnabled());

    // The right button only opens the menu; a click on the icon brings the window back.
    emit form.TrayPeak->Icon()->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(form.isVisible());
    emit form.TrayPeak->Icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form.TrayPeak->Visible());
    EXPECT_FALSE(form.TrayPeak->Enabled());
    EXPECT_FALSE(form.TrayPeak->HideTaskButton());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
    EXPECT_EQ(form.PopMinToTray->text(), "Ins Tray minimieren");
    EXPECT_FALSE(form.xBtnTrayRecord->isEnabled());

    // And the menu entry itself, there and back.
    form.PopMinToTray->trigger();
    EXPECT_FALSE(form.isVisible());
    form.PopMinToTray->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayPeak->Visible());
    EXPECT_EQ(form.PopMinToTray->text(), "Ins Tray minimieren");
    EXPECT_TRUE(messages.Shown().empty());
}

// A desktop whose panel ends while the window is hidden in its notification area: the window
// comes back instead of staying out of reach.
class TrayHostTest : public test::WindowTest {
protected:
    TrayHostTest() : WindowTest(2) {}
};

TEST_F(TrayHostTest, ThePanelEndingBringsTheHiddenWindowBack) {
    if (test::RanInOwnProcess()) return;
    test::SecretServiceFixture session;  // a session bus of its own
    ASSERT_TRUE(session.Started()) << session.Log();
    QDBusConnection panel = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "panel");
    ASSERT_TRUE(panel.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    form.FormCreate({});
    form.show();
    form.TrayPeak->SetTrayCheck([] { return true; });
    form.PopMinToTray->trigger();
    ASSERT_FALSE(form.isVisible());

    panel.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    EXPECT_TRUE(PumpUntilNotified([this] { return form.isVisible(); }, 10000));
    EXPECT_FALSE(form.TrayPeak->Visible());
    EXPECT_EQ(form.PopMinToTray->text(), "Ins Tray minimieren");
    QDBusConnection::disconnectFromBus("panel");
}

TEST_F(TrayMenuTest, WithoutATrayTheWindowIsMinimisedAndTheUserToldOnce) {
    form.TrayPeak->SetTrayCheck([] { return false; });
    for (int round = 0; round < 2; ++round) {
        form.showNormal();
        form.PopMinToTray->trigger();
        EXPECT_TRUE(form.isMinimized());
        EXPECT_FALSE(form.TrayPeak->Visible());
        EXPECT_FALSE(form.TrayPeak->Enabled());
        EXPECT_FALSE(form.PopMinToTray->isChecked());
        EXPECT_EQ(form.PopMinToTray->text(), "Ins Tray minimieren");
        EXPECT_FALSE(form.xBtnTrayRecord->isEnabled());
    }
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Information);
    EXPECT_TRUE(messages.Last().text.contains("System-Tray"));
}

TEST_F(TrayMenuTest, StayOnTopChangesNeitherPlaceNorSizeNorFocus) {
    form.move(130, 90);
    PumpUntilNotified([this] { return form.pos() == QPoint(130, 90); }, 2000);
    const QRect before = form.geometry();
    // Another window has the focus and keeps it.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(PumpUntilNotified([&] { return QApplication::activeWindow() == &other; }, 5000));
    for (bool onTop : {true, false}) {
        form.StayonTop1->trigger();
        EXPECT_EQ(form.StayonTop1->isChecked(), onTop);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.geometry(), before);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &other);
    }
}

TEST_F(TrayMenuTest, HintsOffKeepToolTipsFromEveryControl) {
    ToolTipCounter counter;
    form.btnReset->installEventFilter(&counter);
    const QPoint at = form.btnReset->rect().center();
    auto hover = [&] {
        QToolTip::hideText();
        PumpUntilNotified([] { return !QToolTip::isVisible(); }, 5000);
        QHelpEvent event(QEvent::ToolTip, at, form.btnReset->mapToGlobal(at));
        QApplication::sendEvent(form.btnReset, &event);
    };

    hover();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), DisplayText(form.btnReset->toolTip()));

    form.NoHintShow->trigger();
    EXPECT_FALSE(form.NoHintShow->isChecked());
    hover();
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(counter.count, 0);

    form.NoHintShow->trigger();
    EXPECT_TRUE(form.NoHintShow->isChecked());
    hover();
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_F(TrayMenuTest, AboutMessage) {
    form.About1->trigger();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Custom);
    EXPECT_EQ(messages.Last().buttons, MessageButtons::Ok);
    EXPECT_TRUE(messages.Last().text.startsWith("Rova Recorder 2.1\r\n"));
}

// Answers each message box with OK as soon as it shows, as a user would.
class OkClicker : public QObject {
public:
    OkClicker() { qApp->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            texts << box->text();
            QTimer::singleShot(0, box, [box] { box->buttons().front()->click(); });
        }
        return false;
    }
};

// The program's own run: the window goes with its close, message boxes are the desktop's, and
// the application's event loop runs.
class ProgramRunTest : public testing::Test {
protected:
    ProgramRunTest() : form(new TForm1) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->FormCreate({});
        form->TrayPeak->SetTrayCheck([] { return true; });
        form->show();
    }
    ~ProgramRunTest() override {
        delete form;
        SetMessageService(outsideBoxes);
    }

    test::CaptureDevices devices{2};
    test::PrivateAppFiles appFiles;
    MessageBoxService boxes;
    MessageService* outsideBoxes = SetMessageService(&boxes);
    OkClicker user;
    QPointer<TForm1> form;
};

struct TrayMessage {
    const char* entry;  // of the tray's menu
    const char* text;   // how the message it shows begins
};

class MessageFromTheTray : public ProgramRunTest, public testing::WithParamInterface<TrayMessage> {};

TEST_P(MessageFromTheTray, AnsweredLeavesTheProgramRunningUntilItsWindowCloses) {
    form->FullDuplexProbe = [] { return -1; };
    form->txtSaveFile->clear();
    const std::string ripSettings = AppFilePath("tmp.rova");
    test::WriteFileBytes(ripSettings, "[CD]\n");
    bool backFromTheTray = false;
    QTimer::singleShot(0, form, [&] {
        form->PopMinToTray->trigger();
        ASSERT_FALSE(form->isVisible());
        form->findChild<QAction*>(GetParam().entry)->trigger();
        // Later the user brings the window back from the tray and closes it: each step in a turn
        // of the event loop after the box's, which a quit asked for when the box closed would end.
        QTimer::singleShot(0, form, [&] {
            emit form->TrayPeak->Icon()->activated(QSystemTrayIcon::Trigger);
            backFromTheTray = form->isVisible();
            QTimer::singleShot(0, form, [&] { form->close(); });
        });
    });
    QTimer deadline;
    deadline.callOnTimeout(qApp, &QCoreApplication::quit);
    deadline.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(deadline.isActive());
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_TRUE(user.texts.front().startsWith(GetParam().text)) << user.texts.front().toStdString();
    EXPECT_TRUE(backFromTheTray);
    // It ended the way the window's close ends it.
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(std::filesystem::exists(ripSettings));
    EXPECT_TRUE(std::filesystem::exists(AppFilePath("RecConfig.xml")));
}

INSTANTIATE_TEST_SUITE_P(InfoDuplexCheckOrRecordWithoutFolder, MessageFromTheTray,
                         testing::Values(TrayMessage{"About1", "Rova Recorder 2.1\n"},
                                         TrayMessage{"FullDuplexCheck", "Test fehlgeschlagen!\n"},
                                         TrayMessage{"xBtnTrayRecord", "Zielverzeichnis angeben!"}),
                         [](const testing::TestParamInfo<TrayMessage>& tested) {
                             return tested.param.entry;
                         });

TEST(TrayGauge, RedrawnOnlyWhenTheDrawnLevelChanges) {
    TTrayPeak gauge;
    struct Step {
        int position, shownPosition, lit;
        bool redrawn;
    };
    const Step steps[] = {
        {0, 0, 0, false},   {1, 1, 1, true},     {16, 16, 1, false},   {17, 17, 2, true}, {64, 64, 4, true},
        {60, 60, 4, false}, {128, 128, 8, true}, {500, 128, 8, false}, {-3, 0, 0, true},
    };
    for (const Step& step : steps) {
        const qint64 before = gauge.Icon()->icon().cacheKey();
        gauge.SetPosition(step.position);
        EXPECT_EQ(gauge.Position(), step.shownPosition) << step.position;
        EXPECT_EQ(gauge.LitSegments(gauge.Position()), step.lit) << step.position;
        EXPECT_EQ(gauge.Icon()->icon().cacheKey() != before, step.redrawn) << step.position;
    }
}

}  // namespace
}  // namespace rova
