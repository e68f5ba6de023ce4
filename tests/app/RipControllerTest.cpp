// The CD page's rip without the window: the rip controller over a track list, a view that notes
// what it is told, and a generated disc image read through libcdio.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "WindowFixture.h"
#include "app/RipController.h"
#include "app/TrackListModel.h"
#include "audio/ACS_CDROM.h"
#include "audio/RipMessages.h"
#include "support/DiscImage.h"
#include "support/ScriptedMessageService.h"

namespace rova::test {
namespace {

// Notes each call as a line; `onShow` runs when a track's dialog is shown.
class NotingRipView : public TRipView {
public:
    explicit NotingRipView(QStringList& lines) : FLines(lines) {}
    void LockRipControls() override { FLines << "lock"; }
    void UnlockRipControls() override { FLines << "unlock"; }
    void ShowRipProgress(const QString& title) override {
        FLines << "show " + title;
        if (onShow) onShow(title);
    }
    void SetRipProgress(int) override {}
    void SetRipDetails(const QString&) override {}
    void EndRipProgress() override {
        if (FLines.isEmpty() || FLines.last() != "end") FLines << "end";
    }
    void FocusFolder() override { FLines << "focus folder"; }
    void FocusTracks() override { FLines << "focus tracks"; }
    void ShowTrackRow(int row) override { FLines << QStringLiteral("row %1").arg(row); }
    void ShowNote(const QString& title, const QString& note) override { FLines << title + ": " + note; }

    std::function<void(const QString&)> onShow;

private:
    QStringList& FLines;
};

class RipControllerTest : public testing::Test {
protected:
    void OpenDisc(const std::vector<DiscTrack>& disc) {
        images = std::make_unique<ScopedCdImages>(std::vector<std::string>{WriteDiscImage(dir.Path(), disc)});
        TCDIn::RefreshDrives();
        cd = new TCDIn(&owner);
        cd->SetCurrentDrive(cd->DriveCount() - 1);
        std::filesystem::create_directory(out);
        const char* titles[] = {"Eins", "Zwei", "Drei"};
        for (int track = 1; track <= static_cast<int>(disc.size()); ++track)
            tracks.AddTrack({.number = track, .title = titles[track - 1], .dataTrack = disc[track - 1].data});
        auto noting = std::make_unique<NotingRipView>(lines);
        view = noting.get();
        controller = std::make_unique<TRipController>(tracks, *cd, std::move(noting));
    }
    TRipRequest Request() const {
        return {.folder = QString::fromStdString(out + "/"),
                .format = OutputFormat::Wav,
                .tags = {"Album", "Band", "2001", 128, 3},
                .playlist = true};
    }
    std::vector<int> Marks() const {
        std::vector<int> marks;
        for (int row = 0; row < tracks.Rows(); ++row) marks.push_back(tracks.At(row).mark);
        return marks;
    }
    std::string Out(const std::string& name) const { return out + "/" + name; }

    PrivateAppFiles appFiles;
    TempDir dir;
    std::string out = dir.File("out");
    ScriptedMessageService messages;
    std::unique_ptr<ScopedCdImages> images;
    TComponent owner;
    TCDIn* cd = nullptr;
    TrackListModel tracks;
    QStringList lines;
    NotingRipView* view = nullptr;
    std::unique_ptr<TRipController> controller;
};

TEST_F(RipControllerTest, EachCheckBeforeTheRipTellsTheUserInTurnAndNothingIsRipped) {
    OpenDisc({DiscTrack::Seconds(0.5), DiscTrack::Seconds(0.5), DiscTrack::Seconds(0.5)});
    struct Case {
        std::function<void(TRipRequest&)> prepare;
        MessageKind kind;
        QString text;  // how the message begins
        QString viewLine;
    };
    const Case cases[] = {
        {[](TRipRequest& r) { r.folder.clear(); }, MessageKind::Information,
         "Bitte das Zielverzeichnis angeben!", "focus folder"},
        {[this](TRipRequest& r) { r.folder = QString::fromStdString(dir.File("gone/")); }, MessageKind::Error,
         QString::fromUtf8(kRipFolderMissingText), "focus folder"},
        {[](TRipRequest&) {}, MessageKind::Information, "Sie haben nichts ausgewählt!", "focus tracks"},
        {[this](TRipRequest& r) {
             tracks.SetTicked(0, true);
             r.playerRunning = true;
         },
         MessageKind::Warning, "Bitte stoppen Sie zuerst den CD Player!", ""},
        // The title check looks at unticked rows too; the row shows why.
        {[this](TRipRequest&) { tracks.SetTitle(2, "Wer?"); }, MessageKind::Error,
         "Ein Titel darf keines der folgenden Zeichen enthalten:", "row 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.Clear();
        lines.clear();
        TRipRequest request = Request();
        c.prepare(request);
        controller->Rip(request);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Last().kind, c.kind);
        EXPECT_TRUE(messages.Last().text.startsWith(c.text)) << messages.Last().text.toStdString();
        EXPECT_EQ(lines, c.viewLine.isEmpty() ? QStringList{} : QStringList{c.viewLine});
    }
    EXPECT_EQ(Marks(), (std::vector<int>{tmNone, tmNone, tmBadTitle}));
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(RipControllerTest, RippedRowsAreMarkedUntickedAndListedInTheNextRipsPlaylist) {
    OpenDisc({DiscTrack::Seconds(0.5), DiscTrack::Seconds(0.5), DiscTrack::Seconds(0.5)});
    tracks.SetTicked(0, true);
    tracks.SetMark(1, tmStopped);
    controller->Rip(Request());
    EXPECT_TRUE(messages.Shown().empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(lines, (QStringList{"lock", "show Eins", "end", "row 0", "end", "unlock"}));
    // A rip starts its rows afresh; the others keep their marks.
    EXPECT_EQ(Marks(), (std::vector<int>{tmRipped, tmStopped, tmNone}));
    EXPECT_FALSE(tracks.AnyTicked());
    EXPECT_FALSE(controller->Running());

    // The second rip lists the row marked as ripped before beside its own track.
    tracks.SetTicked(2, true);
    controller->Rip(Request());
    EXPECT_EQ(Marks(), (std::vector<int>{tmRipped, tmStopped, tmRipped}));
    EXPECT_EQ(controller->CurrentRow(), 2);
    const QStringList playlists = QDir(QString::fromStdString(out)).entryList({"*.m3u"});
    ASSERT_EQ(playlists.size(), 1);
    EXPECT_EQ(ReadFileBytes(Out(playlists[0].toStdString())), "01 Eins.wav\r\n03 Drei.wav\r\n");
}

TEST_F(RipControllerTest, ARefusedDataTrackIsMarkedAndEndsTheRip) {
    OpenDisc({DiscTrack::Seconds(0.5), DiscTrack::Data(75), DiscTrack::Seconds(0.5)});
    for (int row = 0; row < 3; ++row) tracks.SetTicked(row, true);
    messages.Answer(MessageAnswer::Abort);
    controller->Rip(Request());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Warning);
    EXPECT_EQ(messages.Last().buttons, MessageButtons::AbortIgnore);
    EXPECT_TRUE(messages.Last().text.startsWith(QString::fromStdString(DataTrackText(2))));
    EXPECT_EQ(Marks(), (std::vector<int>{tmRipped, tmStopped, tmNone}));
    EXPECT_EQ((std::vector<bool>{tracks.At(0).ticked, tracks.At(1).ticked, tracks.At(2).ticked}),
              (std::vector<bool>{false, false, true}));
    EXPECT_EQ(lines.last(), "unlock");
}

TEST_F(RipControllerTest, ACancelStopsTheTrackBeingReadAndADeviceChangeWaitsForTheEnd) {
    OpenDisc({DiscTrack::Seconds(0.5), DiscTrack::Seconds(3), DiscTrack::Seconds(0.5)});
    for (int row = 0; row < 3; ++row) tracks.SetTicked(row, true);
    bool putOff = false;
    view->onShow = [&](const QString& title) {
        if (title != "Zwei") return;
        putOff = controller->PutOffDeviceChange();
        controller->Cancel();
    };
    controller->Rip(Request());
    EXPECT_TRUE(putOff);
    EXPECT_EQ(Marks(), (std::vector<int>{tmRipped, tmStopped, tmNone}));
    EXPECT_FALSE(std::filesystem::exists(Out("02 Zwei.wav")));
    EXPECT_FALSE(std::filesystem::exists(Out("03 Drei.wav")));
    EXPECT_FALSE(controller->Running());
    EXPECT_EQ(lines.last(), "unlock");
    EXPECT_TRUE(controller->TakePutOffDeviceChange());
    EXPECT_FALSE(controller->TakePutOffDeviceChange());
    EXPECT_FALSE(controller->PutOffDeviceChange());
}

}  // namespace
}  // namespace rova::test
