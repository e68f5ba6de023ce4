#pragma once
// The row marks of the CD track list, by index: 0 none, 1 ripped, 2 stopped/failed/refused,
// 3 title not usable as a file name, 4 playing.
#include <QIcon>
#include <QList>

namespace rova {

enum TrackMark { tmNone = 0, tmRipped = 1, tmStopped = 2, tmBadTitle = 3, tmPlaying = 4 };

// The data role of a track row's title that holds its mark (an int of TrackMark).
constexpr int kTrackMarkRole = Qt::UserRole;

// The desktop theme's icons where it has them, small painted ones otherwise; indexed by TrackMark.
QList<QIcon> MakeTrackMarkIcons();

}  // namespace rova
