#pragma once
// The one way the program asks or tells the user something: a kind, a text, buttons, an answer.
// The window installs a QMessageBox service; tests install a scripted one. Main thread only.
#include <QString>

class QWidget;

namespace rova {

enum class MessageKind { Warning, Error, Information, Confirmation, Custom };
enum class MessageButtons { Ok, YesNo, AbortIgnore };
enum class MessageAnswer { Ok, Yes, No, Abort, Ignore };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Blocks until the user answers. An empty title means the kind's usual one.
    virtual MessageAnswer Show(MessageKind kind, const QString& text, MessageButtons buttons,
                               const QString& title = {}) = 0;
    // Tells without asking and without taking the keyboard, so the user goes on typing: a note
    // at `field`, the control it is about. Services without a screen show it as a message.
    virtual void Notify(MessageKind kind, const QString& text, QWidget* field);
};

// The installed service; while none is installed, messages go to stderr and the answer is the
// cautious one (Ok, No, Abort).
MessageService& Messages();
// Installs `service` (not owned; nullptr restores the stderr fallback) and returns the previous one.
MessageService* SetMessageService(MessageService* service);

// Shortcuts for the common one-button boxes.
void ShowMessage(MessageKind kind, const QString& text);

}  // namespace rova
