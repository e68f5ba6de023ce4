#pragma once
// What a screen reader says about the controls: every control gets a name (its caption, the
// label that names it, else its hint or its group's title) unless one is set, and its hint as
// description. Main thread only.
#include <QString>

class QAbstractButton;
class QWidget;

namespace rova {

// Before the first control is made: meters answer with their level, and open pop-up menus are
// among the application's windows for screen readers.
void PrepareAccessibility();

// Names the controls under `root` (and `root` itself) and keeps their descriptions following
// their hints from now on.
void NameForScreenReaders(QWidget* root);

// Gives a button a new caption; the name a screen reader speaks for it follows.
void SetCaption(QAbstractButton* button, const QString& caption);

// Controls a user works with (buttons, fields, lists, sliders, meters): these need a name.
bool NeedsName(QWidget* widget);

// The name a screen reader speaks for `widget` (its accessible interface's name; for a combo box
// the name given to it, which Qt passes on as the label relation).
QString SpokenName(QWidget* widget);

}  // namespace rova
