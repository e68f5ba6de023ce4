#include "app/RecordFileName.h"

namespace rova {

namespace {

QString TimePart(const QDateTime& now) {
    return now.toString(QStringLiteral("HH.mm.ss"));
}

QString TaggedStem(const RecordNameParts& parts) {
    return parts.folder + parts.track.trimmed() + QStringLiteral(" - ") + parts.artist +
           QStringLiteral(" - ") + parts.title;
}

}  // namespace

QString RecordFileName(const RecordNameParts& parts, const QDateTime& now) {
    if (parts.title.trimmed().isEmpty() && parts.artist.trimmed().isEmpty())
        return parts.folder + QStringLiteral("Rova_Record_") + now.toString(QStringLiteral("dd.MM.yyyy")) +
               QLatin1Char('_') + TimePart(now) + QStringLiteral("_.") + parts.extension;
    return TaggedStem(parts) + QLatin1Char('.') + parts.extension;
}

QString KeepingRecordFileName(const RecordNameParts& parts, const QDateTime& now) {
    return TaggedStem(parts) + QLatin1Char('_') + TimePart(now) + QLatin1Char('.') + parts.extension;
}

}  // namespace rova
