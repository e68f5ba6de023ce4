/*
 * Sets one key by rewriting the whole file: the text is split into lines, the section's range is
 * found, the key's line is replaced or added, and the joined result goes to ReplaceFileContents in
 * one piece. A file that does not open counts as empty, so the result is then just the section and
 * the key. Section and key names match regardless of case, and the first match is the one changed.
 */
#include "platform/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include "platform/FileReplace.h"

namespace rova {

namespace {

QByteArray SectionName(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    // An empty result means "no section header", so a line "[]" does not end a section either.
    return text.startsWith('[') && text.endsWith(']') ? text.mid(1, text.size() - 2).trimmed() : QByteArray();
}

bool IsKeyLine(const QByteArray& line, const QByteArray& key) {
    const int equals = line.indexOf('=');
    return equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

}  // namespace

void WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    QList<QByteArray> lines;
    QFile existing(QString::fromStdString(path));
    if (existing.open(QIODevice::ReadOnly)) {
        lines = existing.readAll().split('\n');
        // Splitting "a\n" gives "a" and an empty piece; kept, that piece would add a blank line at
        // each write.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QByteArray& line : lines)
            if (line.endsWith('\r')) line.chop(1);
    }
    const QByteArray wantedSection = QByteArray::fromStdString(section);
    const QByteArray wantedKey = QByteArray::fromStdString(key);
    const QByteArray newLine = wantedKey + '=' + QByteArray::fromStdString(value);

    int sectionStart = -1;
    int sectionEnd = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray name = SectionName(lines[i]);
        if (name.isEmpty()) continue;
        if (sectionStart >= 0) {
            sectionEnd = i;
            break;
        }
        if (name.compare(wantedSection, Qt::CaseInsensitive) == 0) sectionStart = i;
    }
    if (sectionStart < 0) {
        lines << '[' + wantedSection + ']' << newLine;
    } else {
        int keyLine = -1;
        for (int i = sectionStart + 1; i < sectionEnd && keyLine < 0; ++i)
            if (IsKeyLine(lines[i], wantedKey)) keyLine = i;
        if (keyLine >= 0) {
            lines[keyLine] = newLine;
        } else {
            // After the section's last non-empty line, so a blank separator stays where it was.
            int insertAt = sectionEnd;
            while (insertAt > sectionStart + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
            // With [A], x=1, a blank line and [B], sectionEnd is 3 and insertAt drops to 2,
            // directly below x=1.
            lines.insert(insertAt, newLine);
        }
    }

    QByteArray text;
    for (const QByteArray& line : lines) text += line + "\r\n";
    ReplaceFileContents(path, text);
}

}  // namespace rova
