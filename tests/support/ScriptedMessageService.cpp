#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rova::test {

ScriptedMessageService::ScriptedMessageService() : FPrevious(SetMessageService(this)) {}

ScriptedMessageService::~ScriptedMessageService() {
    SetMessageService(FPrevious);
}

const ShownMessage& ScriptedMessageService::Last() const {
    if (FShown.empty()) {
        ADD_FAILURE() << "no message was shown";
        throw std::logic_error("no message was shown");
    }
    return FShown.back();
}

QStringList ScriptedMessageService::Texts() const {
    QStringList texts;
    for (const auto& shown : FShown) texts << shown.text;
    return texts;
}

MessageAnswer ScriptedMessageService::Show(MessageKind kind, const QString& text, MessageButtons buttons,
                                           const QString& title) {
    FShown.push_back({kind, text, buttons, title});
    if (!FAnswers.empty()) {
        const MessageAnswer answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    switch (buttons) {
        case MessageButtons::YesNo:
            return MessageAnswer::Yes;
        case MessageButtons::AbortIgnore:
            return MessageAnswer::Abort;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

void ScriptedMessageService::Notify(MessageKind kind, const QString& text, QWidget* field) {
    FNotes.push_back({kind, text, field});
}

}  // namespace rova::test
