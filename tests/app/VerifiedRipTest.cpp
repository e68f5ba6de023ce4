// The CD page's rip checked against a stand-in AccurateRip database: the verdict column and what a
// screen reader hears of it, the verdicts in the rip dialog, the one summary message, the log and
// cue sheet beside the files, the drive's read offset, and the options kept apart from the classic
// settings file.
#include <QLabel>
#include <QSpinBox>
#include <filesystem>
#include <optional>

#include "CdPageFixture.h"
#include "app/DriveReadOffset.h"
#include "app/ExtraSettings.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;

// Noise, so that a checksum tells each track apart; long enough for the first track's skip.
const std::vector<DiscTrack> kDisc{DiscTrack::Noise(40, 71), DiscTrack::Noise(30, 72),
                                   DiscTrack::Noise(35, 73)};

class VerifiedRipTest : public CdPageTest {
protected:
    VerifiedRipTest() { verifyRips = true; }

    // Rips every track of a fresh window's disc as WAV with the database at `baseUrl`.
    void RipAll(const std::string& baseUrl) {
        Open(kDisc);
        RipAllAgain(baseUrl);
    }
    void RipAllAgain(const std::string& baseUrl) {
        const ScopedEnvironment database({{"ROVA_ACCURATERIP_URL", baseUrl}});
        form->RipFormatGroup->SetItemIndex(2);
        ChooseFolder(out);
        form->checkAll->trigger();
        messages.Clear();
        form->btnStartRip->click();
    }
    QStringList Column(int role) const {
        QStringList column;
        for (int row = 0; row < Rows(); ++row)
            column << Cell(row, TrackListModel::VerdictColumn).data(role).toString();
        return column;
    }
};

TEST_F(VerifiedRipTest, TheColumnAndOneMessageTellWhatTheDatabaseSays) {
    const DiscToc toc = ImageToc(kDisc);
    const std::vector<TrackChecksums> known = ImageChecksums(kDisc);
    std::vector<TrackChecksums> secondDiffers = known;
    secondDiffers[1].arV1 ^= 1;
    struct Case {
        HttpAnswer answer;
        QStringList shown, spoken;
        QString summary;
    };
    const std::vector<Case> cases{
        {{200, DbarBytes({BlockOf(toc, known, 12, true)})},
         {"✓ 12", "✓ 12", "✓ 12"},
         {"genau, Vertrauen 12", "genau, Vertrauen 12", "genau, Vertrauen 12"},
         "Alle 3 Titel sind genau (AccurateRip)."},
        {{200, DbarBytes({BlockOf(toc, secondDiffers, 4, false)})},
         {"✓ 4", "✗", "✓ 4"},
         {"genau, Vertrauen 4", "abweichend", "genau, Vertrauen 4"},
         "Titel 2 weicht von AccurateRip ab; 2 von 3 Titeln sind genau."},
        {{404, "Not Found"},
         {"–", "–", "–"},
         {"nicht in der Datenbank", "nicht in der Datenbank", "nicht in der Datenbank"},
         "Die CD ist nicht in der AccurateRip-Datenbank."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        DatabaseServer server({{DbarPath(toc), c.answer}});
        RipAll(server.BaseUrl());
        EXPECT_EQ(server.Targets(), std::vector<std::string>{DbarPath(toc)});
        EXPECT_EQ(Column(Qt::DisplayRole), c.shown);
        EXPECT_EQ(Column(Qt::AccessibleTextRole), c.spoken);
        ASSERT_EQ(messages.Texts(), QStringList{c.summary});
        EXPECT_EQ(messages.Last().kind, MessageKind::Information);
        // The dialog's lines beside the bar end with each track's verdict.
        const QString details = form->Form2->findChild<QLabel*>(QStringLiteral("lblRipDetails"))->text();
        EXPECT_TRUE(details.endsWith("Titel 3: " + c.spoken[2])) << details.toStdString();
        for (const char* file : {"01 Titel.wav", "02 Titel.wav", "03 Titel.wav", "Rip.log", "Rip.cue"})
            EXPECT_TRUE(std::filesystem::exists(Out(file))) << file;
        EXPECT_NE(ReadFileBytes(Out("Rip.log")).find(c.summary.toStdString()), std::string::npos);
        std::filesystem::remove_all(out);
    }
}

TEST_F(VerifiedRipTest, AServerOutOfReachLeavesTheTracksUncheckedAndSaysSo) {
    RipAll("http://127.0.0.1:1/accuraterip");
    EXPECT_EQ(Column(Qt::DisplayRole), (QStringList{"–", "–", "–"}));
    EXPECT_EQ(Column(Qt::AccessibleTextRole),
              (QStringList{"nicht geprüft", "nicht geprüft", "nicht geprüft"}));
    EXPECT_EQ(messages.Texts(), QStringList{"Der AccurateRip-Server war nicht erreichbar."});
    EXPECT_TRUE(form->btnStartRip->isEnabled());
}

TEST_F(VerifiedRipTest, ALogThatCannotBeWrittenIsAWarning) {
    const DiscToc toc = ImageToc(kDisc);
    DatabaseServer server(
        {{DbarPath(toc), {200, DbarBytes({BlockOf(toc, ImageChecksums(kDisc), 3, false)})}}});
    // A folder where the log should go: the file cannot be made.
    std::filesystem::create_directories(Out("Rip.log"));
    RipAll(server.BaseUrl());
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "Alle 3 Titel sind genau (AccurateRip).");
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_TRUE(
        messages.Last().text.startsWith("Das Protokoll oder die Cue-Datei des Rips fehlt: Die Datei "))
        << messages.Last().text.toStdString();
}

TEST_F(VerifiedRipTest, WithoutTheCheckNothingIsAskedAndTheChoiceIsKeptApart) {
    DatabaseServer server({});
    const ScopedEnvironment database({{"ROVA_ACCURATERIP_URL", server.BaseUrl()}});
    Open(kDisc);
    ASSERT_TRUE(form->cbAccurateRip->isChecked());
    form->cbAccurateRip->setChecked(false);
    EXPECT_FALSE(OpenExtraSettings()->value(QStringLiteral("AccurateRip/Verify")).toBool());
    form->RipFormatGroup->SetItemIndex(2);
    ChooseFolder(out);
    form->checkAll->trigger();
    messages.Clear();
    form->btnStartRip->click();
    EXPECT_TRUE(std::filesystem::exists(Out("03 Titel.wav")));
    EXPECT_TRUE(server.Targets().empty());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(Column(Qt::DisplayRole), (QStringList{"", "", ""}));
    EXPECT_FALSE(std::filesystem::exists(Out("Rip.log")));

    // The classic settings file never names it.
    Close();
    EXPECT_EQ(ReadFileBytes(appFiles.Folder().File("RecConfig.xml")).find("AccurateRip"), std::string::npos);
}

TEST_F(VerifiedRipTest, TheDrivesReadOffsetIsKeptForItAndTheRipReadsWithIt) {
    constexpr int kOffset = -30;
    const DiscToc toc = ImageToc(kDisc);
    DatabaseServer server(
        {{DbarPath(toc), {200, DbarBytes({BlockOf(toc, ImageChecksums(kDisc), 5, false)})}}});
    Open(kDisc);
    QSpinBox* offset = form->ReadOffset->seReadOffset;
    EXPECT_EQ(offset->value(), 0);
    EXPECT_EQ(offset->minimum(), -2939);
    EXPECT_EQ(offset->maximum(), 2939);
    offset->setValue(kOffset);

    // The next window finds it for the same drive, which delivers every sample 30 samples late
    // (written while no window watches the disc, so that no disc change follows the rip).
    Close();
    WriteFileBytes(dir.File("image/disc.bin"), DriveDelivers(DiscBytes(kDisc), kOffset));
    OpenWindow();
    ASSERT_EQ(form->ReadOffset->seReadOffset->value(), kOffset);
    RipAllAgain(server.BaseUrl());
    EXPECT_EQ(Column(Qt::DisplayRole), (QStringList{"✓ 5", "✓ 5", "✓ 5"}));
    EXPECT_EQ(messages.Texts(), QStringList{"Alle 3 Titel sind genau (AccurateRip)."});
    EXPECT_NE(ReadFileBytes(Out("Rip.log")).find("Leseversatz: -30 Samples"), std::string::npos);
    Close();
    EXPECT_EQ(ReadFileBytes(appFiles.Folder().File("RecConfig.xml")).find("ReadOffset"), std::string::npos);
}

}  // namespace
}  // namespace rova::test
