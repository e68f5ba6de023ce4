#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/DirectoryDialog.h"
#include "app/FileNameChars.h"
#include "app/Main.h"
#include "app/WaitPumping.h"
#include "WindowFixture.h"
#include "support/ScriptedMessageService.h"

namespace rova {
namespace {

const QString ForbiddenCharsText = QStringLiteral(
    "Folgenden Zeichen dürfen nicht verwendet werden:\r\n\r\n\t               \\ / : * ? \" < > |\r\n");
const QString TitleCharsText = QStringLiteral(
    "Ein Titel darf keines der folgenden Zeichen enthalten:\r\n\t                  \\ / : * ? \" < > |\r\n"
    "Bitte benennen Sie den Dateinamen um. \r\nKlicken Sie hierzu mit der linken Maus 2 x auf den Dateinamen.\r\n"
    "(1'ne Sekunde Abstand zwischen den beiden Klicks !)\r\n");

class RecordPageHelpersTest : public test::WindowTest {
protected:
    RecordPageHelpersTest() { form.FormCreate({}); }
    ~RecordPageHelpersTest() override { TSelectDirectoryDialog::SetChooser(nullptr); }
};

TEST_F(RecordPageHelpersTest, DigitsOnlyEditsRefuseOtherKeys) {
    for (QLineEdit* edit : {form.txtSoundYear, form.txtSoundTrackNumber}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->clear();
        QTest::keyClicks(edit, "1.");
        EXPECT_TRUE(messages.Notes().empty());
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_EQ(edit->text(), "1.");
        ASSERT_EQ(messages.Notes().size(), 1u);
        EXPECT_EQ(messages.Notes().back().kind, MessageKind::Information);
        EXPECT_EQ(messages.Notes().back().text, "Nur Zahleneingabe!");
        QTest::keyClick(edit, Qt::Key_Backspace, Qt::NoModifier);
        EXPECT_EQ(edit->text(), "1");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // a shortcut types nothing
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(messages.Notes().size(), 1u);
        messages.Clear();
    }
}

TEST_F(RecordPageHelpersTest, TagEditsRefuseTheNineFileNameCharacters) {
    const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QLineEdit* edit : {form.txtSoundTitle, form.txtSoundArtist, form.txtSoundAlbum, form.txtSoundComment}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        QTest::keyClicks(edit, "Ab 1-");
        for (const QChar c : forbidden) QTest::keyClicks(edit, QString(c));
        EXPECT_EQ(edit->text(), "Ab 1-");
        ASSERT_EQ(messages.Notes().size(), size_t(forbidden.size()));
        EXPECT_EQ(messages.Notes().back().kind, MessageKind::Error);
        EXPECT_EQ(messages.Notes().back().text, ForbiddenCharsText);
        messages.Clear();
    }
}

// A refused key is told at its field without a box: a box would take the keyboard, and what the
// user typed on while it stood would be lost.
TEST_F(RecordPageHelpersTest, ARefusedKeyGetsOneNoteAtItsFieldAndTypingGoesOn) {
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
        QString note;
    } cases[] = {
        {form.txtSoundTitle, "a:b", "ab", ForbiddenCharsText},
        {form.txtSoundArtist, "a:b", "ab", ForbiddenCharsText},
        {form.txtSoundAlbum, "a:b", "ab", ForbiddenCharsText},
        {form.txtSoundComment, "a:b", "ab", ForbiddenCharsText},
        {form.txtSoundYear, "20o4", "204", "Nur Zahleneingabe!"},
        {form.txtSoundTrackNumber, "1x", "1", "Nur Zahleneingabe!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        c.edit->clear();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.kept);
        EXPECT_TRUE(messages.Shown().empty());
        ASSERT_EQ(messages.Notes().size(), 1u);
        EXPECT_EQ(messages.Notes().back().text, c.note);
        EXPECT_EQ(messages.Notes().back().field, c.edit);
        messages.Clear();
    }
}

TEST_F(RecordPageHelpersTest, TitleCharsValid) {
    EXPECT_TRUE(TitleCharsValid(QString()));
    EXPECT_TRUE(TitleCharsValid(QStringLiteral("Straße nach Süden (Live)")));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(TitleCharsValid(QStringLiteral("AC\\DC")));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Error);
    EXPECT_EQ(messages.Last().text, TitleCharsText);
    EXPECT_FALSE(TitleCharsValid(QStringLiteral("Who?What?")));
    EXPECT_EQ(messages.Shown().size(), 2u);  // one message for the first bad character only
}

TEST_F(RecordPageHelpersTest, WaitPumpingZeroReturnsWithoutProcessingMessages) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    WaitPumping(0);
    WaitPumping(-5);
    EXPECT_FALSE(ran);
}

TEST_F(RecordPageHelpersTest, CountdownEndsAfterTheMessageThatCancels) {
    QTimer::singleShot(0, [&] { form.btnStopCountDown->click(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(form.Recorder->WaitCountdown(60), TRecordingController::CountdownEnd::Cancelled);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(form.Recorder->CountdownCancelled());
}

TEST_F(RecordPageHelpersTest, CountdownProcessesMessagesEvenWhenAlreadyCancelled) {
    form.Recorder->CancelCountdown();
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(form.Recorder->WaitCountdown(60), TRecordingController::CountdownEnd::Cancelled);
    EXPECT_TRUE(ran);
}

// Shutting down, the window waits for a running sink after the application was asked to quit:
// the wait still processes messages until its condition holds.
TEST_F(RecordPageHelpersTest, CountdownKeepsWorkingWhileTheApplicationQuits) {
    bool cancelledInWait = false;
    QTimer::singleShot(0, [&] {
        QCoreApplication::exit(0);
        QTimer::singleShot(20, [&] { form.btnStopCountDown->click(); });
        cancelledInWait = form.Recorder->WaitCountdown(60) == TRecordingController::CountdownEnd::Cancelled;
    });
    QCoreApplication::exec();
    EXPECT_TRUE(cancelledInWait);
}

TEST_F(RecordPageHelpersTest, CountdownDisplayFollowsTheSliderAndCountsDown) {
    form.TimeSlider->setValue(7);
    EXPECT_EQ(form.lblCountDown->Text(), "07");
    form.TimeSlider->setEnabled(false);
    form.CountDownTimer->start();
    for (int left = 6; left >= 0; --left) {
        form.CountDownTimerTimer();
        EXPECT_EQ(form.lblCountDown->Value(), left);
        EXPECT_EQ(form.TimeSlider->value(), left);
    }
    EXPECT_TRUE(form.CountDownTimer->isActive());
    form.CountDownTimerTimer();  // finds 0
    EXPECT_FALSE(form.CountDownTimer->isActive());
    EXPECT_TRUE(form.TimeSlider->isEnabled());
}

TEST_F(RecordPageHelpersTest, CountdownHints) {
    form.lblCountDownMouseMove();
    form.btnStartRecordMouseMove();
    EXPECT_EQ(form.lblCountDown->toolTip(), "Aufnahme-Verzögerung in Sec.");
    EXPECT_EQ(form.btnStartRecord->toolTip(), "");
    form.TimeSlider->setValue(12);
    form.lblCountDownMouseMove();
    form.btnStartRecordMouseMove();
    EXPECT_EQ(form.lblCountDown->toolTip(), "Aufnahme-Verzögerung\r\nvon: 12 Sec. gesetzt.");
    EXPECT_EQ(form.btnStartRecord->toolTip(), "Countdown gesetzt!\r\nNach dem Klick startet die\r\nAufnahme in: 12 Sec.");
}

// The caption whose buddy `control` is.
QLabel* LabelOf(QWidget* control) {
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control) return label;
    return nullptr;
}

TEST_F(RecordPageHelpersTest, FormatChoiceShowsItsControlsAndCaption) {
    struct Case {
        int index;
        QWidget* quality;  // the one quality control shown, or none
        const char* caption;
    };
    QWidget* const qualities[] = {form.cbBitRate, form.OggCompression, form.FlacLevel, form.cbOpusBitRate};
    for (const Case& c : {Case{1, form.OggCompression, " Vorbis Ogg Comment "}, Case{2, nullptr, " WAVE File "},
                          Case{3, form.FlacLevel, " FLAC Vorbis Comment "}, Case{4, form.cbOpusBitRate, " Opus Comment "},
                          Case{0, form.cbBitRate, " ID3Tags MP3 "}}) {
        SCOPED_TRACE(c.index);
        form.rgFormat->SetItemIndex(c.index);  // fires the click handler like a user's choice
        for (QWidget* quality : qualities) {
            EXPECT_EQ(!quality->isHidden(), quality == c.quality) << quality->objectName().toStdString();
            EXPECT_EQ(!LabelOf(quality)->isHidden(), quality == c.quality) << quality->objectName().toStdString();
        }
        EXPECT_EQ(form.PropertyGroup->title(), c.caption);
    }
    form.rgFormat->SetItemIndex(-1);
    form.rgFormatClick();  // no item: nothing changes
    EXPECT_EQ(form.PropertyGroup->title(), " ID3Tags MP3 ");
}

TEST_F(RecordPageHelpersTest, ResetClearsTheTagsButNotTheTarget) {
    for (QLineEdit* edit : {form.txtSoundTitle, form.txtSoundArtist, form.txtSoundAlbum, form.txtSoundComment,
                            form.txtSoundYear, form.txtSoundTrackNumber})
        edit->setText("12");
    form.txtSaveFile->setText("/musik/");
    form.btnReset->click();
    for (QLineEdit* edit : {form.txtSoundTitle, form.txtSoundArtist, form.txtSoundAlbum, form.txtSoundComment,
                            form.txtSoundYear})
        EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(form.txtSoundTrackNumber->text(), "01");
    EXPECT_EQ(form.txtSaveFile->text(), "/musik/");
}

TEST_F(RecordPageHelpersTest, DirectoryChoiceEndsInADelimiter) {
    QString offered = "/home/u/Aufnahmen";
    QString askedTitle;
    TSelectDirectoryDialog::SetChooser([&](QWidget*, const QString& title, const QString&) {
        askedTitle = title;
        return offered;
    });
    form.txtSaveFile->Button()->click();
    EXPECT_EQ(askedTitle, "Zielverzeichnis wählen");
    EXPECT_EQ(form.txtSaveFile->text(), "/home/u/Aufnahmen/");
    offered = "/";
    form.txtSaveFileButtonClick();
    EXPECT_EQ(form.txtSaveFile->text(), "/");
    offered.clear();  // cancelled
    form.txtSaveFileButtonClick();
    EXPECT_EQ(form.txtSaveFile->text(), "/");
}

TEST_F(RecordPageHelpersTest, DurationSwitchInvertsTheTimeEdit) {
    EXPECT_FALSE(form.TimeEdit->isEnabled());
    form.cbTimeEdit->click();
    EXPECT_TRUE(form.TimeEdit->isEnabled());
    form.cbTimeEdit->click();
    EXPECT_FALSE(form.TimeEdit->isEnabled());
}

TEST_F(RecordPageHelpersTest, FileLabelScrollsWhileHoveredAndStartsOverAfter) {
    const QString caption = form.lblShowSaveFile->Caption();
    ASSERT_TRUE(caption.startsWith("Rova Recorder 2.1            "));
    form.lblShowSaveFileMouseEnter();
    EXPECT_TRUE(form.lblShowSaveFile->Active());
    form.lblShowSaveFile->setText(caption.mid(5) + caption.left(5));  // as if scrolled
    form.lblShowSaveFileMouseLeave();
    EXPECT_FALSE(form.lblShowSaveFile->Active());
    EXPECT_EQ(form.lblShowSaveFile->text(), caption);
}

}  // namespace
}  // namespace rova
