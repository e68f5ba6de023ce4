#pragma once
// A label whose text scrolls from right to left while it is active (every 80 ms one character).
#include <QLabel>

class QTimer;

namespace rova {

class TScrollingLabel : public QLabel {
    Q_OBJECT
public:
    explicit TScrollingLabel(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    // Shows `caption` from its start.
    void SetCaption(const QString& caption);
    bool Active() const;
    void SetActive(bool active);

signals:
    void MouseEntered();
    void MouseLeft();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ScrollOneCharacter();

    QString FCaption;
    QTimer* FTimer;
};

}  // namespace rova
