#pragma once
// An icon drawn by code instead of loaded from a file: painted anew at whatever size and device
// pixel ratio it is shown at, so it stays sharp on a high-resolution or scaled screen. The painter
// is handed a canvas of the icon's design size (scaled to the size asked for).
#include <QIcon>
#include <QSize>
#include <functional>

class QPainter;

namespace rova {

QIcon PaintedIcon(QSize designSize, std::function<void(QPainter&)> paint);

}  // namespace rova
