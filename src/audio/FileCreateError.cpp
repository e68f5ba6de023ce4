#include "audio/FileCreateError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "platform/FileStream.h"

namespace rova {

namespace {

QString Reason(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return QStringLiteral("Keine Berechtigung");
        case EROFS:
            return QStringLiteral("Der Datenträger ist schreibgeschützt");
        case ENOSPC:
            return QStringLiteral("Der Datenträger ist voll");
        case EDQUOT:
            return QStringLiteral("Der zugeteilte Speicherplatz ist aufgebraucht");
        case ENOENT:
            return QStringLiteral("Den Ordner gibt es nicht (mehr)");
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfads ist kein Ordner");
        case EISDIR:
            return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner");
        case ENAMETOOLONG:
            return QStringLiteral("Der Name ist zu lang");
        case EINVAL:
            return QStringLiteral("Der Name ist auf diesem Datenträger nicht erlaubt");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("Die Datei wird gerade benutzt");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Es sind zu viele Dateien geöffnet");
        case EIO:
            return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler");
        default:
            return qt_error_string(errorNumber);
    }
}

}  // namespace

QString FileCreateErrorText(const QString& filePath, int errorNumber) {
    const QFileInfo file(filePath);
    QString reason = Reason(errorNumber);
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return QStringLiteral("Die Datei „%1“ kann im Ordner „%2“ nicht angelegt werden: %3")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), reason);
}

QString SinkFailureText(const std::exception& error) {
    if (const auto* create = dynamic_cast<const EFCreateError*>(&error))
        return FileCreateErrorText(QString::fromStdString(create->FileName()), create->ErrorNumber());
    return QString::fromUtf8(error.what());
}

}  // namespace rova
