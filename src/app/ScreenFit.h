#pragma once
// Where a window may stand: inside the free area of a screen (without the desktop's panels), never
// where no screen shows it or cut off at an edge.
#include <QList>
#include <QRect>
#include <optional>

namespace rova {

// The free areas of all screens.
QList<QRect> AvailableScreenAreas();

// `frame` moved (not resized) into the area it overlaps most, as far as it fits there: a frame
// larger than the area keeps to its left and top edges. Nothing when it overlaps no area.
std::optional<QRect> FittedIntoScreens(const QRect& frame, const QList<QRect>& areas);

}  // namespace rova
