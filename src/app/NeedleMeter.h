#pragma once
// A painted needle level meter: Position 0 … Maximum on a quarter-circle scale.
#include <QWidget>

namespace rova {

class TNeedleMeter : public QWidget {
public:
    explicit TNeedleMeter(const QString& caption, QWidget* parent = nullptr);

    int Position() const { return FPosition; }
    // Clamped to 0 … Maximum.
    void SetPosition(int position);
    int Maximum() const { return FMaximum; }
    void SetMaximum(int maximum);

    QSize sizeHint() const override { return {120, 78}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FCaption;
    int FPosition = 0;
    int FMaximum = 128;
};

}  // namespace rova
