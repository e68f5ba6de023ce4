#include "app/DefaultFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace rova {

QString DefaultRipFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::MusicLocation)).absolutePath() + QLatin1Char('/');
}

QString DefaultRecordFolder() {
    return DefaultRipFolder() + QStringLiteral("Aufnahmen/");
}

void CreateDefaultFolder(const QString& folder) {
    if (folder == DefaultRipFolder() || folder == DefaultRecordFolder()) QDir().mkpath(folder);
}

}  // namespace rova
