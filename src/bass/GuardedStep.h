#pragma once
// A guarded step of the BASS routines: any exception is shown in an error box as its message, a
// line break and the step's tag ("Error: InitAufnahme!"), and the caller goes on.
#include <QString>
#include <exception>

#include "platform/MessageService.h"

namespace rova::bass {

template <typename Step>
void GuardedStep(const char* tag, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Error,
                    QString::fromUtf8(error.what()) + QStringLiteral("\r\n") + QString::fromUtf8(tag));
    }
}

}  // namespace rova::bass
