// The CD page's track list on its own: what each column shows, ticking, marks and titles as data,
// data tracks, and the questions the rip asks of the rows.
#include <gtest/gtest.h>

#include <QFont>
#include <QSignalSpy>

#include "app/TrackListModel.h"
#include "support/ScriptedMessageService.h"

namespace rova {
namespace {

using Track = TrackListModel::Track;

class TrackListModelTest : public testing::Test {
protected:
    TrackListModelTest() {
        tracks.AddTrack({.number = 1, .title = "Eins", .minutes = 0, .seconds = 59});
        tracks.AddTrack({.number = 2, .title = "Daten", .minutes = 4, .seconds = 7, .dataTrack = true});
        tracks.AddTrack({.number = 12, .title = "Zwölf", .minutes = 10, .seconds = 5});
    }
    QString Shown(int row, int column) const { return tracks.index(row, column).data().toString(); }

    TrackListModel tracks;
};

TEST_F(TrackListModelTest, ColumnsShowTitleNumberAndTime) {
    ASSERT_EQ(tracks.rowCount(), 3);
    ASSERT_EQ(tracks.columnCount(), TrackListModel::ColumnCount);
    const QStringList expected[] = {
        {"Eins", "01", "0:59"}, {"Daten", "02", "4:07"}, {"Zwölf", "12", "10:05"}};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(
            (QStringList{Shown(row, TrackListModel::TitleColumn), Shown(row, TrackListModel::NumberColumn),
                         Shown(row, TrackListModel::TimeColumn)}),
            expected[row]);
    EXPECT_EQ(tracks.headerData(TrackListModel::TimeColumn, Qt::Horizontal).toString(), "Spieldauer");
    // Only the title is ticked and edited; number and time are read only.
    EXPECT_TRUE(tracks.flags(tracks.index(0, TrackListModel::TitleColumn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(tracks.flags(tracks.index(0, TrackListModel::TitleColumn)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(tracks.flags(tracks.index(0, TrackListModel::NumberColumn)) & Qt::ItemIsEditable);
    EXPECT_FALSE(tracks.setData(tracks.index(0, TrackListModel::NumberColumn), "99"));
    EXPECT_EQ(Shown(0, TrackListModel::NumberColumn), "01");
    EXPECT_FALSE(tracks.index(0, TrackListModel::NumberColumn).data(Qt::CheckStateRole).isValid());
}

TEST_F(TrackListModelTest, TicksMarksAndTitlesSetThroughTheViewAreTheRowsData) {
    QSignalSpy changed(&tracks, &QAbstractItemModel::dataChanged);
    const QModelIndex title = tracks.index(2, TrackListModel::TitleColumn);
    EXPECT_TRUE(tracks.setData(title, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(tracks.setData(title, tmRipped, kTrackMarkRole));
    EXPECT_TRUE(tracks.setData(title, "Neu", Qt::EditRole));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(tracks.At(2).ticked);
    EXPECT_EQ(tracks.At(2).mark, tmRipped);
    EXPECT_EQ(tracks.At(2).title, "Neu");
    EXPECT_EQ(title.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(title.data(kTrackMarkRole).toInt(), tmRipped);

    tracks.Clear();
    EXPECT_EQ(tracks.rowCount(), 0);
    EXPECT_FALSE(tracks.AnyAudioTrack());
}

TEST_F(TrackListModelTest, DataTracksAreLeftOutOfTickAllAndReadAsSuch) {
    tracks.TickAllAudio();
    EXPECT_TRUE(tracks.At(0).ticked);
    EXPECT_FALSE(tracks.At(1).ticked);
    EXPECT_TRUE(tracks.At(2).ticked);
    tracks.UntickAll();
    EXPECT_FALSE(tracks.AnyTicked());
    tracks.SetTicked(1, true);
    EXPECT_TRUE(tracks.AnyTicked());

    const QModelIndex data = tracks.index(1, TrackListModel::TimeColumn);
    EXPECT_TRUE(data.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(data.data(Qt::AccessibleDescriptionRole).toString(), "Datenspur: keine Audio-Spur");
    EXPECT_FALSE(tracks.index(0, TrackListModel::TimeColumn).data(Qt::FontRole).isValid());
    EXPECT_TRUE(tracks.AnyAudioTrack());
}

TEST_F(TrackListModelTest, TheFirstTitleThatCannotNameAFileIsFoundAndTheUserTold) {
    test::ScriptedMessageService messages;
    EXPECT_EQ(tracks.FirstUnusableTitle(), -1);
    EXPECT_TRUE(messages.Shown().empty());
    tracks.SetTitle(2, "Wer?");
    tracks.SetTitle(1, "a:b");
    EXPECT_EQ(tracks.FirstUnusableTitle(), 1);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last().kind, MessageKind::Error);
}

}  // namespace
}  // namespace rova
