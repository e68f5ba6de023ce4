#pragma once
// The row marks of the CD track list, by index: 0 none, 1 ripped, 2 stopped/failed/refused,
// 3 title not usable as a file name, 4 playing.
#include <QIcon>
#include <QList>

class QTreeWidgetItem;

namespace rova {

enum TrackMark { tmNone = 0, tmRipped = 1, tmStopped = 2, tmBadTitle = 3, tmPlaying = 4 };

// The desktop theme's icons where it has them, small painted ones otherwise.
QList<QIcon> MakeTrackMarkIcons();

// Shows `mark` of `icons` on the row and keeps the mark's index with it (data role Qt::UserRole).
void SetTrackMark(QTreeWidgetItem* row, const QList<QIcon>& icons, int mark);
// The mark the row shows (the index of its icon in `icons`); tmNone when it shows none of them.
int TrackMarkOf(const QTreeWidgetItem* row, const QList<QIcon>& icons);

}  // namespace rova
