// What a screen reader finds on the window: a name for every control, unique on its page, hints
// as descriptions, and meters whose value can be read.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QMap>
#include <QTest>
#include <QToolButton>

#include "WindowFixture.h"
#include "app/Accessibility.h"
#include "app/DirectoryDialog.h"
#include "app/ModalUnit.h"
#include "app/ProgramEntry.h"
#include "platform/MainThread.h"
#include "support/TestTools.h"

namespace rova {
namespace {

using AccessibleWindow = test::StartedWindowTest;

TEST_F(AccessibleWindow, EveryControlHasANameUniqueOnItsPage) {
    TForm2* dialog = CreateForm2(&form);
    form.PageControl1->setCurrentWidget(form.CdPage);  // its controls are made when it is first shown
    for (QWidget* page : {form.RecordPage, form.CdPage, static_cast<QWidget*>(dialog)}) {
        QMap<QString, QString> owners;  // spoken name -> object name
        int controls = 0;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!NeedsName(control)) continue;
            ++controls;
            const QString name = SpokenName(control);
            const QString who = control->objectName().isEmpty()
                                    ? QString::fromLatin1(control->metaObject()->className())
                                    : control->objectName();
            EXPECT_FALSE(name.isEmpty()) << page->objectName().toStdString() << ": " << who.toStdString();
            if (name.isEmpty()) continue;
            EXPECT_FALSE(owners.contains(name))
                << page->objectName().toStdString() << ": \"" << name.toStdString() << "\" for "
                << who.toStdString() << " and " << owners.value(name).toStdString();
            owners.insert(name, who);
        }
        EXPECT_GT(controls, 0);
    }
}

TEST_F(AccessibleWindow, ControlsAreNamedByCaptionLabelOrHint) {
    form.PageControl1->setCurrentWidget(form.CdPage);
    const struct {
        QWidget* control;
        QString name;
    } cases[] = {
        {form.btnStartRecord, "Record"}, {form.txtSoundTitle, "Titel"},     {form.CDevices, "Gerät"},
        {form.tbRecordVolume, "Master"}, {form.tbWaveVolume, "Volume"},     {form.TimeSlider, "Countdown"},
        {form.LeftMeter, "Pegel links"}, {form.rightMeter, "Pegel rechts"}, {form.btnCdBack, "Zurück"},
        {form.btnCdPlay, "Abspielen"},   {form.btnCdStop, "Stopp"},         {form.btnCdForward, "Vor"},
        {form.FlacLevel, "Kompression"}, {form.cbOpusBitRate, "Opus-Bitrate (kbit/s)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpokenName(c.control), c.name) << c.control->objectName().toStdString();
}

QLabel* LabelOf(QWidget* control) {
    for (QLabel* label : control->window()->findChildren<QLabel*>())
        if (label->buddy() == control) return label;
    return nullptr;
}

// A screen reader speaks what the control shows now: the Pause button's caption while paused, a
// label's new text, also one changed while its page was hidden.
TEST_F(AccessibleWindow, NamesFollowTheirCaptions) {
    test::TempDir target;
    form.txtSaveFile->setText(QString::fromStdString(target.Path() + "/"));
    form.rgFormat->SetItemIndex(2);
    form.btnStartRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnPauseRecord->isEnabled(); }, 30000));
    form.btnPauseRecord->click();
    EXPECT_TRUE(PumpUntilNotified([&] { return SpokenName(form.btnPauseRecord) == "Weiter"; }, 10000))
        << SpokenName(form.btnPauseRecord).toStdString();
    form.btnPauseRecord->click();
    EXPECT_TRUE(PumpUntilNotified([&] { return SpokenName(form.btnPauseRecord) == "Pause"; }, 10000))
        << SpokenName(form.btnPauseRecord).toStdString();
    form.btnStopRecord->click();
    ASSERT_TRUE(PumpUntilNotified([&] { return form.btnStartRecord->isEnabled(); }, 30000));

    LabelOf(form.txtSoundTitle)->setText("Songtitel:");
    EXPECT_TRUE(PumpUntilNotified([&] { return SpokenName(form.txtSoundTitle) == "Songtitel"; }, 10000))
        << SpokenName(form.txtSoundTitle).toStdString();
    form.EnsureCdPage();
    ASSERT_TRUE(form.CdPage->isHidden() || !form.CdPage->isVisible());
    LabelOf(form.txtCdAlbum)->setText("Albumtitel:");
    form.PageControl1->setCurrentWidget(form.CdPage);
    EXPECT_TRUE(PumpUntilNotified([&] { return SpokenName(form.txtCdAlbum) == "Albumtitel"; }, 10000))
        << SpokenName(form.txtCdAlbum).toStdString();
}

// Without a mouse: Enter, Space, Alt+Down or F4 in a folder field open the folder chooser, and Tab
// goes on to the field's "…" button, which Space presses.
TEST_F(AccessibleWindow, AKeyboardUserReachesTheFolderChooser) {
    int asked = 0;
    TSelectDirectoryDialog::SetChooser([&](QWidget*, const QString&, const QString&) {
        ++asked;
        return QString();
    });
    form.EnsureCdPage();
    for (TButtonEdit* field : {form.txtSaveFile, form.txtCdAusgabeOrdner}) {
        SCOPED_TRACE(field->objectName().toStdString());
        form.PageControl1->setCurrentWidget(form.RecordPage->isAncestorOf(field) ? form.RecordPage : form.CdPage);
        field->setEnabled(true);  // the CD page's field as with a disc in the drive
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        field->setFocus();
        asked = 0;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_F4})
            QTest::keyClick(field, key);
        QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Down);
        EXPECT_EQ(asked, 5);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field->Button());
        QTest::keyClick(field->Button(), Qt::Key_Space);
        EXPECT_EQ(asked, 6);
        EXPECT_EQ(SpokenName(field->Button()), "Ordner wählen");
        EXPECT_EQ(field->Button()->accessibleDescription(),
                  "Ordner wählen\n(im Feld auch mit Enter, Leertaste oder Alt+Pfeil ab)");
    }
    TSelectDirectoryDialog::SetChooser(nullptr);
}

TEST_F(AccessibleWindow, HintsBecomeDescriptionsAndFollowChanges) {
    EXPECT_EQ(form.cbWaveSoundInput->accessibleDescription(),
              "Aufnahme über die Wave-In \nSchnittstelle (Standard).");
    EXPECT_EQ(form.FlacLevel->accessibleDescription(),
              "FLAC ist immer verlustfrei: 0 packt am schnellsten,\n8 gibt die kleinste Datei.");
    EXPECT_EQ(form.cbOpusBitRate->accessibleDescription(),
              "Opus-Dateien haben immer 48000 Hz.\nFür Sprache genügen 32 kbit/s.");
    form.cbRecordSource->setToolTip("Aufnahmequelle:\r\nMikrofon");
    EXPECT_EQ(form.cbRecordSource->accessibleDescription(), "Aufnahmequelle:\nMikrofon");
}

TEST_F(AccessibleWindow, AnOpenWindowMenuIsAmongTheApplicationsWindows) {
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    const int closed = application->childCount();
    form.PopupMenu1->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(PumpUntilNotified([&] { return form.PopupMenu1->isVisible(); }, 10000));
    ASSERT_EQ(application->childCount(), closed + 1);
    QAccessibleInterface* menu = application->child(closed);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object(), form.PopupMenu1);
    EXPECT_EQ(application->indexOfChild(menu), closed);
    QStringList entries;
    for (int i = 0; i < menu->childCount(); ++i) entries << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(entries.contains("Full-Duplex Check")) << entries.join(", ").toStdString();
    form.PopupMenu1->hide();
    EXPECT_EQ(application->childCount(), closed);
}

TEST_F(AccessibleWindow, MetersTellTheirLevel) {
    form.LeftMeter->SetPosition(40);
    QAccessibleInterface* meter = QAccessible::queryAccessibleInterface(form.LeftMeter);
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->valueInterface(), nullptr);
    EXPECT_EQ(meter->valueInterface()->currentValue().toInt(), 40);
    EXPECT_EQ(meter->valueInterface()->maximumValue().toInt(), 128);
    EXPECT_EQ(meter->text(QAccessible::Value), "40");
}

}  // namespace
}  // namespace rova
