#include "app/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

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

bool NeedsName(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           qobject_cast<QAbstractSlider*>(widget) || dynamic_cast<TNeedleMeter*>(widget);
}

void Describe(QWidget* widget) {
    widget->setAccessibleDescription(DisplayText(widget->toolTip()));
}

// Hints change at run time (the device, the input line): the description follows.
class HintFollower : public QObject {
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

QAccessibleInterface* MeterFactory(const QString&, QObject* object) {
    if (auto* meter = dynamic_cast<TNeedleMeter*>(object)) return new MeterAccessible(meter);
    return nullptr;
}

void InstallOnce() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    installed = true;
    QAccessible::installFactory(MeterFactory);
    QCoreApplication::instance()->installEventFilter(new HintFollower);
}

}  // namespace

void NameForScreenReaders(QWidget* root) {
    InstallOnce();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->toolTip().isEmpty()) Describe(widget);
        if (NeedsName(widget) && widget->accessibleName().isEmpty())
            widget->setAccessibleName(NameOf(widget));
    }
}

QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

}  // namespace rova
