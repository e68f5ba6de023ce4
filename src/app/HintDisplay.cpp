#include "app/HintDisplay.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "app/MessageBoxService.h"

namespace rova {

THintDisplay::THintDisplay(QObject* parent) : QObject(parent) {}

bool THintDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const QString hint = widget->toolTip();
    // A control switches its own hint off while it shows a list the hint would cover.
    if (!ShowHints || hint.isEmpty() || widget->property("hintSuppressed").toBool()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), DisplayText(hint), widget);
    return true;
}

}  // namespace rova
