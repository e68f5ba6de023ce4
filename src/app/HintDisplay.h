#pragma once
// Shows the controls' hints (tool tips) with their "\r\n" line ends as line breaks, and
// switches all hints on or off. Install once on the application.
#include <QObject>

namespace rova {

class THintDisplay : public QObject {
public:
    explicit THintDisplay(QObject* parent = nullptr);
    bool ShowHints = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace rova
