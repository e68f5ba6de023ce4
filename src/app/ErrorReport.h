#pragma once
// The text of the application-wide error box.
#include <QString>

#include "platform/ErrorRouting.h"

namespace rova {

// Message, exception class and sender, with the separators the users' reports are read by.
QString FehlerFangText(const ErrorSender& sender, const QString& message, const QString& exceptionClass);

}  // namespace rova
