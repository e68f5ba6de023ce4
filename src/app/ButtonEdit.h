#pragma once
// A read-only edit with a small "…" button at its right end (folder fields). From the keyboard,
// Enter, Space, Alt+Down or F4 in the field press the button, and Tab reaches the button itself.
#include <QLineEdit>

class QToolButton;

namespace rova {

class TButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TButtonEdit(QWidget* parent = nullptr);
    QToolButton* Button() const { return FButton; }

signals:
    void ButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* FButton;
};

}  // namespace rova
