/*
 * Turns whatever an event handler throws into one call of the installed handler, or of the stderr
 * writer if none is installed. RunGuarded catches, SenderOf describes the origin, and
 * ReportUncaughtError rethrows to recover the exception's type.
 */
#include "platform/ErrorRouting.h"

#include <QObject>
#include <cstdio>

#include "platform/Component.h"
#include "platform/Exception.h"

namespace rova {

namespace {

// Class names as the user knows the controls: "PushButton" rather than "QPushButton".
QString ShortQtClassName(const char* metaName) {
    QString name = QString::fromLatin1(metaName);
    // "ns::QDial" has its last "::" at 2, so mid(4) leaves "QDial", which the next step makes
    // "Dial". Without "::" the index is -1 and mid returns the whole name.
    name = name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
    if (name.size() > 1 && name[0] == QLatin1Char('Q') && name[1].isUpper()) name.remove(0, 1);
    if (name == QLatin1String("PushButton") || name == QLatin1String("ToolButton")) return QStringLiteral("Button");
    if (name == QLatin1String("LineEdit")) return QStringLiteral("Edit");
    return name;
}

void WriteToStderr(const ErrorSender& sender, const std::exception& error) {
    std::fprintf(stderr, "%s (%s): %s\n", sender.componentName.toUtf8().constData(),
                 sender.className.toUtf8().constData(), error.what());
}

// Has no lock, so it must not be replaced while another thread reports an error.
ApplicationErrorHandler installedHandler;

// Stands for exceptions that are no std::exception.
class UnknownError : public Exception {
public:
    UnknownError() : Exception("Unbekannter Fehler") {}
};

}  // namespace

ErrorSender SenderOf(const QObject* sender) {
    if (!sender) return {QStringLiteral("Application"), {}, false};
    const QString name = sender->objectName();
    return {ShortQtClassName(sender->metaObject()->className()), name, !name.isEmpty()};
}

ErrorSender SenderOf(const TComponent* sender) {
    // The cast selects the QObject overload, so both kinds of null sender become "Application".
    if (!sender) return SenderOf(static_cast<const QObject*>(nullptr));
    return {QString::fromStdString(sender->ClassName()), QString::fromStdString(sender->Name()), true};
}

void SetApplicationErrorHandler(ApplicationErrorHandler handler) { installedHandler = std::move(handler); }

void ReportUncaughtError(const ErrorSender& sender, std::exception_ptr error) {
    // The conditional yields a copy, so the handler may install another one while it runs. `error`
    // must not be null, as rethrowing a null pointer is undefined.
    const auto& handler = installedHandler ? installedHandler : ApplicationErrorHandler(WriteToStderr);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        handler(sender, e);
    } catch (...) {
        handler(sender, UnknownError());
    }
}

void RunGuarded(const QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // The sender is examined only after a throw, so it must still exist when the handler ends.
        ReportUncaughtError(SenderOf(sender), std::current_exception());
    }
}

}  // namespace rova
