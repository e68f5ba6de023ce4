#pragma once
// A small notice that slides up at the bottom right of the screen for a few seconds. Several
// notices are shown one after the other.
#include <QFrame>
#include <QQueue>

class QLabel;
class QTimer;

namespace rova {

struct Notice {
    QString title;
    QString text;
    int timeoutSeconds;
};

class TPopupInfo : public QFrame {
public:
    explicit TPopupInfo(QWidget* parent = nullptr);

    void ShowNotice(const QString& title, const QString& text, int timeoutSeconds);
    // Every notice asked for, in order (shown, showing or waiting).
    const QList<Notice>& History() const { return FHistory; }

private:
    void ShowNext();

    QLabel* FTitle;
    QLabel* FText;
    QTimer* FTimeout;
    QQueue<Notice> FWaiting;
    QList<Notice> FHistory;
};

}  // namespace rova
