#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolTip>

#include "app/MessageBoxService.h"
#include "support/ScriptedMessageService.h"

namespace rova {
namespace {

TEST(MessageService, WithoutAWindowTheAnswerChangesNothing) {
    MessageService* previous = SetMessageService(nullptr);
    EXPECT_EQ(Messages().Show(MessageKind::Confirmation, "Aufnahme überschreiben?", MessageButtons::YesNo),
              MessageAnswer::No);
    EXPECT_EQ(Messages().Show(MessageKind::Warning, "Daten-Spur", MessageButtons::AbortIgnore), MessageAnswer::Abort);
    EXPECT_EQ(Messages().Show(MessageKind::Error, "Fehler", MessageButtons::Ok), MessageAnswer::Ok);
    SetMessageService(previous);
}

TEST(MessageService, ScriptedAnswersAndRestore) {
    MessageService* outside = &Messages();
    {
        test::ScriptedMessageService script;
        EXPECT_EQ(&Messages(), &script);
        script.Answer(MessageAnswer::No);
        EXPECT_EQ(Messages().Show(MessageKind::Confirmation, "a", MessageButtons::YesNo), MessageAnswer::No);
        EXPECT_EQ(Messages().Show(MessageKind::Confirmation, "b", MessageButtons::YesNo), MessageAnswer::Yes);
        Messages().Show(MessageKind::Warning, "c", MessageButtons::Ok, "FreeDB Server Nachricht!");
        ASSERT_EQ(script.Shown().size(), 3u);
        EXPECT_EQ(script.Last().title, "FreeDB Server Nachricht!");
    }
    EXPECT_EQ(&Messages(), outside);
}

TEST(MessageService, ANoteIsATooltipAtItsField) {
    QLineEdit field;
    field.show();
    MessageBoxService().Notify(MessageKind::Information, "Nur\r\nZahleneingabe!", &field);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Nur\nZahleneingabe!");
    QToolTip::hideText();
}

TEST(MessageService, OldLineEndsBecomeOneLineBreakOnScreen) {
    EXPECT_EQ(DisplayText("a\r\nb\n\rc\r\n\r\nd"), "a\nb\nc\n\nd");
    EXPECT_EQ(DisplayText("Fehler:\n\rText\n\r\n\rSender"), "Fehler:\nText\n\nSender");
}

}  // namespace
}  // namespace rova
