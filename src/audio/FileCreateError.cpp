#include "audio/FileCreateError.h"

#include <QDir>
#include <QFileInfo>

#include "platform/FileErrorText.h"
#include "platform/FileStream.h"

namespace rova {

QString FileCreateErrorText(const QString& filePath, int errorNumber) {
    const QFileInfo file(filePath);
    QString reason = QString::fromStdString(GermanFileErrorText(errorNumber));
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
