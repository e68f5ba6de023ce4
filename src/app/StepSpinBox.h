#pragma once
// A spin box that is stepped with its arrows (or the wheel and the arrow keys) but not typed into.
#include <QLineEdit>
#include <QSpinBox>

namespace rova {

class TStepSpinBox : public QSpinBox {
public:
    TStepSpinBox(int minimum, int maximum, int step, int value, QWidget* parent = nullptr) : QSpinBox(parent) {
        setRange(minimum, maximum);
        setSingleStep(step);
        setValue(value);
        lineEdit()->setReadOnly(true);
    }
};

}  // namespace rova
