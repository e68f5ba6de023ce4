#pragma once
// Every exception that escapes an event handler goes to one application-wide handler
// (FehlerFang once the main window has installed it) with the handler's sender.
#include <QString>
#include <exception>
#include <functional>

class QObject;

namespace rova {

class TComponent;

// What the error report says about the sender: a component shows its name and class, any other
// object its class alone.
struct ErrorSender {
    QString className;
    QString componentName;
    bool isComponent = false;
};

// A named QObject counts as a component; nullptr is the application.
ErrorSender SenderOf(const QObject* sender);
ErrorSender SenderOf(const TComponent* sender);

using ApplicationErrorHandler = std::function<void(const ErrorSender& sender, const std::exception& error)>;
// Installs the handler (an empty one restores the default, which writes to stderr).
void SetApplicationErrorHandler(ApplicationErrorHandler handler);
// Hands `error` (from catch (...)) to the handler; the program goes on.
void ReportUncaughtError(const ErrorSender& sender, std::exception_ptr error);

// Runs `handler`, routing anything it throws to the application-wide handler.
void RunGuarded(const QObject* sender, const std::function<void()>& handler);

// Wraps a handler for QObject::connect (signal arguments are dropped).
template <typename Handler>
auto Guarded(const QObject* sender, Handler handler) {
    return [sender, handler] { RunGuarded(sender, handler); };
}

}  // namespace rova
