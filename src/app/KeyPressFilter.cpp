#include "app/KeyPressFilter.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/ErrorRouting.h"

namespace rova {

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QWidget* edit, KeyPressHandler handler) : QObject(edit), FHandler(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* press = static_cast<QKeyEvent*>(event);
        // Shortcuts (Ctrl, Alt, Meta) are commands, not typed characters. AltGr is not among them.
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = press->text();
        if (text.size() != 1) return false;
        QChar key = text[0];
        // Backspace and printable characters are typed; other control characters are editing
        // commands (copy, paste, Enter) and stay the edit's business.
        if (key != QChar(8) && !key.isPrint()) return false;
        RunGuarded(watched, [&] { FHandler(key); });
        return key.isNull();
    }

private:
    KeyPressHandler FHandler;
};

}  // namespace

void OnKeyPress(QWidget* edit, KeyPressHandler handler) {
    edit->installEventFilter(new KeyPressFilter(edit, std::move(handler)));
}

}  // namespace rova
