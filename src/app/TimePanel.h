#pragma once
// The dark, sunken panel that holds the stopwatch and the file size.
#include <QFrame>
#include <QPixmap>

namespace rova {

class TTimePanel : public QFrame {
public:
    explicit TTimePanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawFace();

    QPixmap FFace;
};

}  // namespace rova
