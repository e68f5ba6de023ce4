#pragma once
// What a screen reader says about the controls: every control gets a name (its caption, the
// label that names it, else its hint or its group's title) unless one is set, and its hint as
// description. Main thread only.
#include <QString>

class QWidget;

namespace rova {

// Names the controls under `root` (and `root` itself) and keeps their descriptions following
// their hints from now on.
void NameForScreenReaders(QWidget* root);

// The name a screen reader speaks for `widget` (its accessible interface's name).
QString SpokenName(QWidget* widget);

}  // namespace rova
