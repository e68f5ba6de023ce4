/*
 * Routes messages to the installed service, or to a fallback that prints them to stderr and
 * answers by itself. Messages picks the service anew at each call, so a change made by
 * SetMessageService counts from the next message on. The installed pointer has no lock.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace rova {

namespace {

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return "Warnung";
        case MessageKind::Error: return "Fehler";
        case MessageKind::Information: return "Information";
        case MessageKind::Confirmation: return "Bestätigung";
        case MessageKind::Custom: break;
    }
    return "Rova Recorder";
}

// Used by programs without a window (and before the window exists): nobody can answer, so the
// answer is the one that changes nothing.
class StderrMessageService : public MessageService {
public:
    MessageAnswer Show(MessageKind kind, const QString& text, MessageButtons buttons, const QString& title) override {
        // The kind names are UTF-8 literals with an umlaut among them, hence fromUtf8.
        const QString heading = title.isEmpty() ? QString::fromUtf8(KindName(kind)) : title;
        std::fprintf(stderr, "%s: %s\n", heading.toUtf8().constData(), text.toUtf8().constData());
        switch (buttons) {
            case MessageButtons::YesNo: return MessageAnswer::No;
            case MessageButtons::AbortIgnore: return MessageAnswer::Abort;
            case MessageButtons::Ok: break;
        }
        return MessageAnswer::Ok;
    }
};

StderrMessageService fallbackService;
MessageService* installedService = nullptr;

}  // namespace

// The base version ignores the field and drops the answer; a service that can show a note at a
// control overrides it.
void MessageService::Notify(MessageKind kind, const QString& text, QWidget*) {
    Show(kind, text, MessageButtons::Ok);
}

MessageService& Messages() { return installedService ? *installedService : fallbackService; }

// The returned pointer lets a caller put the earlier service back; it is null when the fallback
// was in use.
MessageService* SetMessageService(MessageService* service) {
    MessageService* previous = installedService;
    installedService = service;
    return previous;
}

void ShowMessage(MessageKind kind, const QString& text) { Messages().Show(kind, text, MessageButtons::Ok); }

}  // namespace rova
