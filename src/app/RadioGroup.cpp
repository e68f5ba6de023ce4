#include "app/RadioGroup.h"

#include <QGridLayout>

namespace rova {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), FButtons(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        FButtons->addButton(button, i);
        layout->addWidget(button, i / columns, i % columns);
    }
    connect(FButtons, &QButtonGroup::idClicked, this, [this] { emit Clicked(); });
}

void TRadioGroup::SetItemIndex(int index) {
    if (index == ItemIndex()) return;
    if (index == -1) {
        FButtons->setExclusive(false);
        FButtons->checkedButton()->setChecked(false);
        FButtons->setExclusive(true);
    } else if (auto* button = FButtons->button(index)) {
        button->setChecked(true);
    } else {
        return;
    }
    emit Clicked();
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (auto* button : FButtons->buttons()) items << button->text();
    return items;
}

QRadioButton* TRadioGroup::Button(int index) const { return static_cast<QRadioButton*>(FButtons->button(index)); }

}  // namespace rova
