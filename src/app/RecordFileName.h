#pragma once
// The name of a recording's file: the tagged form, or a dated default when neither title nor
// artist is given, and the form with the time that keeps an existing file.
#include <QDateTime>
#include <QString>

namespace rova {

struct RecordNameParts {
    QString folder;  // ends in a path delimiter
    QString track;
    QString artist;
    QString title;
    QString extension;  // "mp3", "ogg", "wav"
};

// Dir + "Rova_Record_" + date + "_" + time + "_." + ext, or Dir + track + " - " + artist + " - " +
// title + "." + ext; the date and time in the German forms with points (17.12.2026, 14.05.09).
QString RecordFileName(const RecordNameParts& parts, const QDateTime& now);
// The name that does not overwrite: Dir + track + " - " + artist + " - " + title + "_" + time + "." + ext.
QString KeepingRecordFileName(const RecordNameParts& parts, const QDateTime& now);

}  // namespace rova
