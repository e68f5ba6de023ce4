#include "app/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include "app/MessageBoxService.h"
#include "app/NeedleMeter.h"

namespace rova {

namespace {

// A caption without its mnemonic marks and the colon of a label.
QString Spoken(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

QString FirstLine(const QString& hint) {
    return DisplayText(hint).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString LabelFor(QWidget* widget) {
    QWidget* top = widget->window();
    for (QLabel* label : top->findChildren<QLabel*>())
        if (label->buddy() == widget) return Spoken(label->text());
    return {};
}

QString GroupTitleOf(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(parent)) return Spoken(group->title());
    return {};
}

QString NameOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !Spoken(button->text()).isEmpty())
        return Spoken(button->text());
    if (const QString label = LabelFor(widget); !label.isEmpty()) return label;
    if (const QString hint = FirstLine(widget->toolTip()); !hint.isEmpty()) return hint;
    return GroupTitleOf(widget);
}

// Scroll bars, headers and a combo box's list belong to their control, which speaks for them.
bool PartOfAnotherControl(QWidget* widget) {
    if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QHeaderView*>(widget)) return true;
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return true;
    return false;
}

}  // namespace

bool NeedsName(QWidget* widget) {
    if (PartOfAnotherControl(widget)) return false;
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
           dynamic_cast<TNeedleMeter*>(widget);
}

namespace {

void Describe(QWidget* widget) {
    widget->setAccessibleDescription(DisplayText(widget->toolTip()));
}

// Hints change at run time (the device, the input line): the description follows.
class HintFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange && watched->isWidgetType())
            Describe(static_cast<QWidget*>(watched));
        return false;
    }
};

// A meter reads as a level indicator whose value a screen reader can query.
class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MeterAccessible(TNeedleMeter* meter) : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(Meter()->Position());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Meter()->Position(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Meter()->Maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TNeedleMeter* Meter() const { return static_cast<TNeedleMeter*>(widget()); }
};

// The application's windows as a screen reader walks them, open pop-up menus included (Qt leaves
// pop-ups out, so an open window or tray menu could not be read).
class ApplicationWithMenus : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(Windows().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QObject*> windows = Windows();
        if (index < 0 || index >= windows.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(windows.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(Windows().indexOf(child->object())) : -1;
    }

private:
    static QList<QObject*> Windows() {
        QList<QObject*> windows;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
                continue;
            if (QAccessibleInterface* root = window->accessibleRoot(); root && root->object())
                windows.append(root->object());
        }
        return windows;
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (auto* meter = dynamic_cast<TNeedleMeter*>(object)) return new MeterAccessible(meter);
    if (object && object == QCoreApplication::instance()) return new ApplicationWithMenus;
    // A plain top-level widget (the main window, the splash) reads as a window, not as a filler.
    if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow() &&
                                                       widget->windowType() == Qt::Window &&
                                                       className == QLatin1String("QWidget"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void PrepareAccessibility() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    installed = true;
    QAccessible::installFactory(AccessibleFactory);
    // The desktop's accessibility bridge may have asked for the application already.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (application && !dynamic_cast<ApplicationWithMenus*>(application)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
        QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    QCoreApplication::instance()->installEventFilter(new HintFollower(QCoreApplication::instance()));
}

void NameForScreenReaders(QWidget* root) {
    PrepareAccessibility();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->toolTip().isEmpty()) Describe(widget);
        if (NeedsName(widget) && widget->accessibleName().isEmpty())
            widget->setAccessibleName(NameOf(widget));
    }
}

void SetCaption(QAbstractButton* button, const QString& caption) {
    button->setText(caption);
    button->setAccessibleName(Spoken(caption));
}

QString SpokenName(QWidget* widget) {
    // Qt on Linux reports a combo box's current text as its name and its label as a relation.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->accessibleName();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace rova
