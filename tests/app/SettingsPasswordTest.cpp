#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <filesystem>

#include "SettingsRun.h"
#include "platform/MainThread.h"
#include "support/SecretServiceFixture.h"

namespace rova {
namespace {

// The window starts as on a machine with one capture device.
class SettingsPassword : public testing::Test {
protected:
    test::CaptureDevices devices;
};

// The field as a disc (which enables the FreeDB panel) and the proxy switch make it editable.
void MakePasswordEditable(TForm1& form) {
    test::SettingsRun::ShowCdPage(form);
    form.FreeDbPanel->setEnabled(true);
    form.cbUseProxy->setChecked(true);
}

// Typed key by key, as a user does (umlauts included).

void TypePassword(TForm1& form, const QString& text) {
    MakePasswordEditable(form);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, form.txtProxyPasswort, Qt::Key_unknown, c, Qt::NoModifier);
}

// The password field shows `text` (the Secret Service's answer comes while the window is up).
bool FieldShows(TForm1& form, const QString& text) {
    test::SettingsRun::ShowCdPage(form);
    return PumpUntilNotified([&] { return form.txtProxyPasswort->text() == text; }, 30000);
}

// A file of an earlier version: "Pässwort1" scrambled with the legacy key.
const char* const LegacyFile =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
    "<Configuration>\r\n"
    "  <RovaRecorder>\r\n"
    "    <txtProxyUserName_Text>anna</txtProxyUserName_Text>\r\n"
    "    <kljuc>028b0512250a115563</kljuc>\r\n"
    "  </RovaRecorder>\r\n"
    "</Configuration>\r\n";

// Every file below `folder` holding `text` (as UTF-8 or ISO-8859-1 bytes).
std::vector<std::string> FilesHolding(const std::string& folder, const QString& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = test::ReadFileBytes(entry.path().string());
        if (bytes.find(text.toUtf8().toStdString()) != std::string::npos ||
            bytes.find(text.toLatin1().toStdString()) != std::string::npos)
            found.push_back(entry.path().string());
    }
    return found;
}

TEST_F(SettingsPassword, KeptInTheSecretServiceNeverInTheFile) {
    if (test::RanInOwnProcess()) return;
    test::SecretServiceFixture secrets;
    ASSERT_TRUE(secrets.Started()) << secrets.Log();
    test::SettingsRun run;
    auto form = run.Start();
    TypePassword(*form, QString::fromUtf8("Geh3im-ü"));
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(run.Settings().find("Geh3im"), std::string::npos);
    EXPECT_EQ(run.Settings().find("kljuc"), std::string::npos);
    const SecretLookup stored = test::StoredProxyPassword(run.SettingsFile());
    EXPECT_EQ(stored.Status, SecretStatus::Done) << secrets.Log();
    EXPECT_EQ(stored.Password, QString::fromUtf8("Geh3im-ü"));
    EXPECT_TRUE(FilesHolding(secrets.Home(), "Geh3im").empty()) << "the keyring keeps it encrypted";

    // Back at the next start, once the service has answered; emptied by the user, gone from the
    // service.
    form = run.Start();
    EXPECT_TRUE(FieldShows(*form, QString::fromUtf8("Geh3im-ü"))) << form->txtProxyPasswort->text().toStdString();
    MakePasswordEditable(*form);
    form->txtProxyPasswort->selectAll();
    QTest::sendKeyEvent(QTest::Click, form->txtProxyPasswort, Qt::Key_Delete, QString(), Qt::NoModifier);
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(test::StoredProxyPassword(run.SettingsFile()).Status, SecretStatus::NotFound);
    EXPECT_TRUE(run.Messages.Shown().empty()) << run.Messages.Last().text.toStdString();
}

TEST_F(SettingsPassword, ALegacyPasswordMovesToTheSecretService) {
    if (test::RanInOwnProcess()) return;
    test::SecretServiceFixture secrets;
    ASSERT_TRUE(secrets.Started()) << secrets.Log();
    test::SettingsRun run;
    run.WriteSettings(LegacyFile);
    auto form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_EQ(form->txtProxyPasswort->text(), QString::fromUtf8("Pässwort1"));
    EXPECT_EQ(form->txtProxyUserName->text(), "anna");
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(run.Settings().find("kljuc"), std::string::npos);
    EXPECT_EQ(test::StoredProxyPassword(run.SettingsFile()).Password, QString::fromUtf8("Pässwort1"));
    form = run.Start();
    EXPECT_TRUE(FieldShows(*form, QString::fromUtf8("Pässwort1")));
}

// A keyring daemon that takes calls and never answers holds up neither the start (the window is
// up while the lookup waits) nor the end: the save gives up after its deadline, keeps the password
// for the session only, says so once, and the settings file is still written.
TEST_F(SettingsPassword, ASecretServiceThatNeverAnswersHoldsUpNothing) {
    if (test::RanInOwnProcess()) return;
    test::SecretServiceFixture silent(test::SecretServiceFixture::Silent);
    ASSERT_TRUE(silent.Started()) << silent.Log();
    test::SettingsRun run;
    auto form = run.Start();
    EXPECT_TRUE(form->isVisible());
    TypePassword(*form, "Warte");
    const auto closing = std::chrono::steady_clock::now();
    test::SettingsRun::Exit(std::move(form));
    const auto waited = std::chrono::steady_clock::now() - closing;
    // Asked, waited for (the deadline's timer may fire a little early), given up.
    EXPECT_GE(waited, std::chrono::milliseconds(TStoredPassword::kServiceDeadlineMs / 2)) << silent.Log();
    EXPECT_LT(waited, std::chrono::milliseconds(3 * TStoredPassword::kServiceDeadlineMs));
    ASSERT_EQ(run.Messages.Shown().size(), 1u) << silent.Log();
    EXPECT_TRUE(run.Messages.Last().text.startsWith(QString::fromUtf8("Das Proxy-Passwort kann nicht gespeichert")));
    EXPECT_NE(run.Settings().find("<txtProxyUserName_Text"), std::string::npos);
    EXPECT_EQ(run.Settings().find("Warte"), std::string::npos);
}

TEST_F(SettingsPassword, WithoutASecretServiceItLastsForTheSessionOnly) {
    if (test::RanInOwnProcess()) return;
    test::NoSecretService desktop;
    test::SettingsRun run;
    run.WriteSettings(LegacyFile);
    auto form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_EQ(form->txtProxyPasswort->text(), QString::fromUtf8("Pässwort1"));
    TypePassword(*form, "+neu");
    // Saved twice in one session (a refused close, then the end): told once.
    form->Settings->MasterStore->Save();
    test::SettingsRun::Exit(std::move(form));
    ASSERT_EQ(run.Messages.Shown().size(), 1u);
    EXPECT_EQ(run.Messages.Last().kind, MessageKind::Warning);
    EXPECT_TRUE(run.Messages.Last().text.startsWith(
        QString::fromUtf8("Das Proxy-Passwort kann nicht gespeichert werden, weil kein Schlüsselbund")));

    EXPECT_EQ(run.Settings().find("kljuc"), std::string::npos);
    // Neither in the clear nor scrambled, neither in the settings' folder nor in the home.
    for (const std::string& folder : {run.AppFiles.Folder().Path(), desktop.Home()}) {
        EXPECT_TRUE(FilesHolding(folder, "wort1+neu").empty()) << folder;
        EXPECT_TRUE(FilesHolding(folder, "028b0512").empty()) << folder;
    }
    form = run.Start();
    test::SettingsRun::ShowCdPage(*form);
    EXPECT_EQ(form->txtProxyPasswort->text(), "");
}

// Settings that name no proxy leave the keyring alone at start; switching the proxy on asks it.
TEST_F(SettingsPassword, WithoutAProxyTheKeyringIsAskedWhenTheProxyIsSwitchedOn) {
    if (test::RanInOwnProcess()) return;
    test::SecretServiceFixture secrets;
    ASSERT_TRUE(secrets.Started()) << secrets.Log();
    test::SettingsRun run;
    auto form = run.Start();
    TypePassword(*form, QString::fromUtf8("Später"));
    form->cbUseProxy->setChecked(false);
    test::SettingsRun::Exit(std::move(form));
    ASSERT_EQ(test::StoredProxyPassword(run.SettingsFile()).Password, QString::fromUtf8("Später"));

    form = run.Start();
    MakePasswordEditable(*form);
    EXPECT_TRUE(FieldShows(*form, QString::fromUtf8("Später"))) << form->txtProxyPasswort->text().toStdString();
    test::SettingsRun::Exit(std::move(form));
    EXPECT_EQ(test::StoredProxyPassword(run.SettingsFile()).Password, QString::fromUtf8("Später"));
    EXPECT_TRUE(run.Messages.Shown().empty()) << run.Messages.Last().text.toStdString();
}

}  // namespace
}  // namespace rova
