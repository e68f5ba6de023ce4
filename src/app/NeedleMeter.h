#pragma once
// A painted needle level meter: Position 0 … Maximum on a quarter-circle scale.
#include <QPixmap>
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
    void changeEvent(QEvent* event) override;

private:
    QRectF Face() const;
    QPointF Pivot() const;
    double Radius() const;
    // The point at `fraction` of the scale, `radius` from the pivot.
    QPointF PointAt(double fraction, double radius) const;
    QPointF NeedleTip() const;
    // What the needle at the current position covers.
    QRect NeedleBounds() const;
    // The face, its ticks and the caption: all but the needle, drawn once per size.
    void DrawScale();

    QPixmap FScale;
    QString FCaption;
    int FPosition = 0;
    int FMaximum = 128;
};

}  // namespace rova
