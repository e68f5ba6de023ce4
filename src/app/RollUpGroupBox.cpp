#include "app/RollUpGroupBox.h"

#include <QVBoxLayout>

namespace rova {

TRollUpGroupBox::TRollUpGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), FContent(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FContent);
    layout->addStretch();
    setCheckable(true);
    setChecked(true);
    connect(this, &QGroupBox::toggled, this, [this](bool checked) { SetRolledUp(!checked); });
}

void TRollUpGroupBox::SetRolledUp(bool rolledUp) {
    FRolledUp = rolledUp;
    FContent->setVisible(!rolledUp);
}

}  // namespace rova
