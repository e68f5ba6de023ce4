#pragma once
// The dark, sunken panel that holds the stopwatch and the file size.
#include <QFrame>

namespace rova {

class TTimePanel : public QFrame {
public:
    explicit TTimePanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rova
