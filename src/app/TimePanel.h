#pragma once
// The dark, sunken panel that holds the stopwatch and the file size.
#include <QFrame>
#include <QPixmap>

namespace rova {

class TTimePanel : public QFrame {
public:
    explicit TTimePanel(QWidget* parent = nullptr);

    // `child` (a label whose text changes several times a second) paints the panel's face behind
    // itself: a new text then repaints the child alone, not the panel beneath it as well.
    void PaintFaceBehind(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawFace();
    // Copies the face's pixels under `region` of `target`, which lies `offset` into the panel.
    void PaintFace(QWidget* target, QPoint offset, const QRegion& region);

    QPixmap FFace;
};

}  // namespace rova
