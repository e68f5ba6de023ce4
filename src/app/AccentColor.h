#pragma once
// The window's one accent colour: the meters' needles and the seven-segment digits.
#include <QColor>

namespace rova {

inline QColor AccentColor() { return QColor(0, 170, 255); }

}  // namespace rova
