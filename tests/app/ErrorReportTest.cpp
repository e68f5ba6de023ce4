/*
 * Checks how an error becomes the text of the error box and by which routes a thrown exception
 * gets there. The FehlerFangText tests need no window: the text is built from a sender, a message
 * and a type name, and SenderOf derives such a sender from a live object. The FehlerFangTest cases
 * run on a created form and read the box back from the scripted messages. They throw from a click
 * handler, from a key filter and, after a second window is gone, straight through RunGuarded.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/ErrorReport.h"
#include "app/KeyPressFilter.h"
#include "app/Main.h"
#include "platform/Component.h"
#include "platform/Exception.h"
#include "WindowFixture.h"
#include "support/ScriptedMessageService.h"

namespace rova {
namespace {

// The box shows this class name without its namespaces, so renaming the type breaks the click
// test.
class EBass : public Exception {
public:
    using Exception::Exception;
};

class TWaveOut : public TComponent {
public:
    using TComponent::TComponent;
};

// A component is shown as its name plus the short class: "TbsSkinButton" becomes "[Button]". The
// mixed \n\r and \r\n are compared exactly.
TEST(FehlerFangText, ComponentSenderShowsNameAndShortClass) {
    EXPECT_EQ(FehlerFangText({"TbsSkinButton", "btnStartRecord", true}, "Zugriff verweigert", "EBass"),
              "Es ist folgender Fehler aufgetreten:\n\rZugriff verweigert\r\n\r\nFehlertyp:\n\rEBass\n\r\n\r"
              "Sender:\r\nbtnStartRecord -> [Button]");
}

TEST(FehlerFangText, PlainSenderShowsItsClassAlone) {
    EXPECT_EQ(FehlerFangText({"TStringList", "", false}, "Liste ist leer", "Exception"),
              "Es ist folgender Fehler aufgetreten:\n\rListe ist leer\r\n\r\nFehlertyp:\n\rException\n\r\n\r"
              "Sender:\r\nTStringList");
}

TEST(FehlerFangText, SendersOfTheProgram) {
    // The short name drops more than the Q: QPushButton gives "Button", QObject gives "Object".
    // TWaveOut below keeps its T.
    QPushButton button;
    button.setObjectName("btnStartRecord");
    const ErrorSender buttonSender = SenderOf(&button);
    EXPECT_TRUE(buttonSender.isComponent);
    EXPECT_EQ(buttonSender.className, "Button");
    EXPECT_EQ(buttonSender.componentName, "btnStartRecord");

    QObject unnamed;
    const ErrorSender plain = SenderOf(&unnamed);
    EXPECT_FALSE(plain.isComponent);
    EXPECT_EQ(plain.className, "Object");

    TWaveOut sink;
    sink.SetName("WaveOut1");
    const ErrorSender component = SenderOf(&sink);
    EXPECT_TRUE(component.isComponent);
    EXPECT_EQ(component.className, "TWaveOut");
    EXPECT_EQ(component.componentName, "WaveOut1");
}

class FehlerFangTest : public test::WindowTest {
protected:
    FehlerFangTest() { form.FormCreate({}); }
};

TEST_F(FehlerFangTest, ExceptionOfAClickHandlerReachesTheErrorBox) {
    // Connected after FormCreate, so Qt runs this slot behind the form's own click handler.
    QObject::connect(form.btnReset, &QPushButton::clicked, &form,
                     Guarded(form.btnReset, [] { throw EBass("BASS_Init fehlgeschlagen"); }));
    form.btnReset->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Error);
    EXPECT_EQ(messages.Last().buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.Last().text,
              "Es ist folgender Fehler aufgetreten:\n\rBASS_Init fehlgeschlagen\r\n\r\nFehlertyp:\n\rEBass\n\r\n\r"
              "Sender:\r\nbtnReset -> [Button]");
    // The window goes on: the handler's own work still happened.
    EXPECT_EQ(form.txtSoundTrackNumber->text(), "01");
}

TEST_F(FehlerFangTest, ExceptionOfAKeyFilterAndOfAForeignTypeAreReportedToo) {
    // No Guarded here: OnKeyPress has to catch by itself. A std::runtime_error is not an
    // Exception, yet its type is reported as "Exception".
    OnKeyPress(form.txtSoundComment, [](QChar&) { throw std::runtime_error("kaputt"); });
    QTest::keyClick(form.txtSoundComment, Qt::Key_X);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Last().text.contains("kaputt\r\n\r\nFehlertyp:\n\rException\n\r\n\r"));
    EXPECT_TRUE(messages.Last().text.endsWith("Sender:\r\ntxtSoundComment -> [Edit]"));
}

TEST_F(FehlerFangTest, ClosedWindowLeavesNoHandlerBehind) {
    auto other = std::make_unique<TForm1>();
    other->FormCreate({});
    other.reset();
    // The fixture's own form is still alive here, and its message list must stay empty too.
    RunGuarded(nullptr, [] { throw EBass("nach dem Schließen"); });  // goes to stderr, not to a freed window
    EXPECT_TRUE(messages.Shown().empty());
}

}  // namespace
}  // namespace rova
