#pragma once
// A painted needle level meter: Position 0 … Maximum on a quarter-circle scale.
#include <QPixmap>
#include <QWidget>

namespace rova {

class TNeedleMeter : public QWidget {
public:
    explicit TNeedleMeter(const QString& caption, QWidget* parent = nullptr);

    int Position() const { return FPosition; }
    // Clamped to 0 … Maximum. The needle is drawn again once its tip moves by a pixel.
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
    QPointF NeedleTip(int position) const;
    // What the needle at `position` covers.
    QRect NeedleBounds(int position) const;
    // The face, its ticks and the caption: all but the needle, drawn once per size.
    void DrawScale();
    // The hub the needle turns on, drawn once per size like the scale.
    void DrawHub();

    QPixmap FScale;
    QPixmap FHub;
    QPoint FHubAt;
    QString FCaption;
    int FPosition = 0;
    int FShownPosition = 0;  // where the needle is drawn
    int FMaximum = 128;
};

}  // namespace rova
