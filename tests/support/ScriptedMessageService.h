#pragma once
// A message service for tests: records every message and answers from a script. Installs itself
// for its lifetime and puts the previous service back afterwards.
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/MessageService.h"

namespace rova::test {

struct ShownMessage {
    MessageKind kind;
    QString text;
    MessageButtons buttons;
    QString title;
};

struct GivenNote {
    MessageKind kind;
    QString text;
    QWidget* field;
};

class ScriptedMessageService : public MessageService {
public:
    ScriptedMessageService();
    ~ScriptedMessageService() override;

    // Answers for the next questions, in order; when they run out, Ok boxes get Ok and the
    // others their first button (Yes, Abort).
    void Answer(MessageAnswer answer) { FAnswers.push_back(answer); }

    const std::vector<ShownMessage>& Shown() const { return FShown; }
    // The notes given at a control, which take no answer.
    const std::vector<GivenNote>& Notes() const { return FNotes; }
    // The last message; fails the test when none was shown.
    const ShownMessage& Last() const;
    // The texts of the shown messages, in order.
    QStringList Texts() const;
    void Clear() {
        FShown.clear();
        FNotes.clear();
    }

    MessageAnswer Show(MessageKind kind, const QString& text, MessageButtons buttons,
                       const QString& title) override;
    void Notify(MessageKind kind, const QString& text, QWidget* field) override;

private:
    MessageService* FPrevious;
    std::deque<MessageAnswer> FAnswers;
    std::vector<ShownMessage> FShown;
    std::vector<GivenNote> FNotes;
};

}  // namespace rova::test
