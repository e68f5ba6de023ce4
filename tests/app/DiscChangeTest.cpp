// A disc or drive coming or going re-reads the CD page: disc image files (sheets and data)
// replaced, and recorded udev events fed to the window's device watch.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/Main.h"
#include "bass/bass_funktions.h"
#include "platform/MainThread.h"
#include "support/AlsaFixture.h"
#include "support/DiscImage.h"
#include "support/ScriptedMessageService.h"
#include "support/UdevRecordings.h"

namespace rova {
namespace {

using test::DiscTrack;

class DiscChangeTest : public testing::Test {
protected:
    DiscChangeTest()
        : cue(test::WriteDiscImage(folder.Path(), {DiscTrack::Seconds(20), DiscTrack::Seconds(20)})),
          images({cue}),
          // CD tracks play on ALSA's default device: here one that swallows the sound.
          alsa({{"!default", "Stille", alsaFolder.File("silence.raw")}}) {
        test::WriteFileBytes(alsaFolder.File("silence.raw"), std::string(4096, '\0'));
        form.FormCreate({});
        form.PageControl1->setCurrentWidget(form.CdPage);
    }
    ~DiscChangeTest() override {
        if (form.CdPlayer().Playing()) bass::CdPlayerStop(form.BassControls());
    }

    int Rows() const { return form.CdTracks->Rows(); }
    void FillAlbumFields() {
        form.txtCdAlbum->setText(QStringLiteral("Müllers Lieder"));
        form.txtCdArtist->setText(QStringLiteral("Jürgen Größ"));
        form.txtCdYear->setText(QStringLiteral("2004"));
    }
    bool AlbumFieldsCleared() const {
        return form.txtCdAlbum->text().isEmpty() && form.txtCdArtist->text().isEmpty() &&
               form.txtCdYear->text().isEmpty();
    }
    // Waits out the quiet time of a burst a few times over: no second re-read may come.
    bool NotReadAgain() {
        return !PumpUntilNotified([this] { return form.txtCdAlbum->text().isEmpty(); }, 4 * TDeviceWatch::QuietMs);
    }

    test::TempDir folder, alsaFolder;
    std::string cue;
    test::ScopedCdImages images;
    test::AlsaFixture alsa;
    test::ScriptedMessageService messages;
    TForm1 form;
};

TEST_F(DiscChangeTest, ReplacedImageStopsThePlayerAndReReadsTheTracksOnce) {
    ASSERT_EQ(form.cbShowCdDrives->count(), 1);
    ASSERT_EQ(Rows(), 2);
    form.CdTracksGrid->setCurrentIndex(form.CdTracks->index(1, TrackListModel::TitleColumn));
    form.btnCdPlay->click();
    ASSERT_TRUE(form.CdPlayer().Playing()) << (messages.Shown().empty() ? "" : qPrintable(messages.Last().text));
    FillAlbumFields();

    // Another disc in the same drive: a three-track image saved over the old one.
    const std::string other = test::WriteDiscImage(
        folder.Path(), {DiscTrack::Seconds(5), DiscTrack::Seconds(5), DiscTrack::Seconds(5)}, "other");
    ASSERT_EQ(std::rename(other.c_str(), cue.c_str()), 0);

    ASSERT_TRUE(PumpUntilNotified([this] { return Rows() == 3; }, 10000));
    EXPECT_FALSE(form.CdPlayer().Playing());
    EXPECT_TRUE(AlbumFieldsCleared());
    FillAlbumFields();
    EXPECT_TRUE(NotReadAgain());
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(DiscChangeTest, DiscTakenOutAndPutBack) {
    ASSERT_EQ(Rows(), 2);
    const std::string away = folder.File("away.cue");
    ASSERT_EQ(std::rename(cue.c_str(), away.c_str()), 0);
    ASSERT_TRUE(PumpUntilNotified([this] { return Rows() == 0; }, 10000));
    EXPECT_FALSE(form.btnStartRip->isEnabled());

    ASSERT_EQ(std::rename(away.c_str(), cue.c_str()), 0);
    ASSERT_TRUE(PumpUntilNotified([this] { return Rows() == 2; }, 10000));
}

// Another disc under the same cue sheet: only its data file replaced, with a longer last track.
// The page reads the disc afresh, past the kept table of contents.
TEST_F(DiscChangeTest, ReplacedDataFileReadsTheDiscAfresh) {
    ASSERT_EQ(Rows(), 2);
    ASSERT_EQ(form.CdTracks->index(1, TrackListModel::TimeColumn).data().toString(), "0:20");
    test::WriteDiscImage(folder.Path(), {DiscTrack::Seconds(20), DiscTrack::Seconds(35)}, "longer");
    ASSERT_EQ(std::rename(folder.File("longer.bin").c_str(), folder.File("disc.bin").c_str()), 0);
    EXPECT_TRUE(PumpUntilNotified(
        [this] {
            return Rows() == 2 && form.CdTracks->index(1, TrackListModel::TimeColumn).data().toString() == QStringLiteral("0:35");
        },
        10000));
}

TEST_F(DiscChangeTest, RecordedUdevEventsReachTheSameHandler) {
    struct Case {
        const char* name;
        const char* log;
        bool reread;
    };
    const Case cases[] = {
        {"disc inserted", test::kDiscInserted, true},
        {"memory stick in and out", test::kMemoryStick, true},
        {"eject request, then the disc out", test::kDiscEjected, true},
        {"rescan, loop device, eject on an empty drive", test::kUnrelated, false},
    };
    for (const Case& c : cases) {
        FillAlbumFields();
        for (const DeviceEvent& event : test::ReadUdevMonitorLog(c.log)) form.DeviceWatch->Feed(event);
        if (c.reread) {
            EXPECT_TRUE(PumpUntilNotified([this] { return AlbumFieldsCleared(); }, 10000)) << c.name;
            EXPECT_EQ(Rows(), 2) << c.name;
            FillAlbumFields();
        }
        EXPECT_TRUE(NotReadAgain()) << c.name;
    }
}

// A memory stick on a machine without any CD drive: nothing to re-read, nothing to report.
TEST(DiscChangeWithoutDrives, MemoryStickLeavesThePageQuiet) {
    test::ScopedCdImages noImages({});
    test::ScriptedMessageService messages;
    TForm1 form;
    form.PageControl1->setCurrentWidget(form.CdPage);
    int rereads = 0;
    QObject::connect(form.CdTracksGrid->model(), &QAbstractItemModel::modelReset, [&] { ++rereads; });
    for (const DeviceEvent& event : test::ReadUdevMonitorLog(test::kMemoryStick))
        form.DeviceWatch->Feed(event);
    ASSERT_TRUE(PumpUntilNotified([&] { return rereads > 0; }, 10000));
    EXPECT_EQ(form.CdTracks->Rows(), 0);
    EXPECT_TRUE(messages.Shown().empty()) << qPrintable(messages.Last().text);
}

}  // namespace
}  // namespace rova
