#pragma once
// A painted two-digit seven-segment display (the countdown seconds).
#include <QWidget>

namespace rova {

class TSevenSegmentDisplay : public QWidget {
public:
    explicit TSevenSegmentDisplay(QWidget* parent = nullptr);

    int Value() const { return FValue; }
    // Clamped to 0 … Maximum.
    void SetValue(int value);
    int Maximum() const { return FMaximum; }
    void SetMaximum(int maximum);
    bool LeadingZero = true;
    // The digits as shown ("07"; "7" without the leading zero).
    QString Text() const;

    QSize sizeHint() const override { return {48, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FValue = 0;
    int FMaximum = 60;
};

}  // namespace rova
