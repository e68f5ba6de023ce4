#pragma once
// The program's message service: a desktop message box per message, a tooltip at the field for a
// note. Main thread only.
#include "platform/MessageService.h"

namespace rova {

class MessageBoxService : public MessageService {
public:
    MessageAnswer Show(MessageKind kind, const QString& text, MessageButtons buttons, const QString& title) override;
    void Notify(MessageKind kind, const QString& text, QWidget* field) override;
};

// Texts keep the old "\r\n" (and "\n\r") line ends; on screen each is one line break.
QString DisplayText(const QString& text);

}  // namespace rova
