#pragma once
// A control's hint: its tool tip, and what a screen reader says about it.
#include <QWidget>

namespace rova {

inline void SetHint(QWidget* control, const QString& hint) {
    control->setToolTip(hint);
    control->setAccessibleDescription(hint);
}

}  // namespace rova
