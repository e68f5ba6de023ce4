#include "app/FileNameChars.h"

#include "platform/MessageService.h"

namespace rova {

namespace {

const QString ForbiddenCharsText = QStringLiteral(
    "Folgenden Zeichen dürfen nicht verwendet werden:\r\n\r\n\t               \\ / : * ? \" < > |\r\n");

const QString TitleCharsText = QStringLiteral(
    "Ein Titel darf keines der folgenden Zeichen enthalten:\r\n"
    "\t                  \\ / : * ? \" < > |\r\n"
    "Bitte benennen Sie den Dateinamen um. \r\n"
    "Klicken Sie hierzu mit der linken Maus 2 x auf den Dateinamen.\r\n"
    "(1'ne Sekunde Abstand zwischen den beiden Klicks !)\r\n");

}  // namespace

bool IsForbiddenFileNameChar(QChar c) {
    switch (c.unicode()) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return true;
        default:
            return false;
    }
}

void ShowForbiddenChars(QWidget* field) { Messages().Notify(MessageKind::Error, ForbiddenCharsText, field); }

bool TitleCharsValid(const QString& text) {
    for (const QChar c : text) {
        if (IsForbiddenFileNameChar(c)) {
            ShowMessage(MessageKind::Error, TitleCharsText);
            return false;
        }
    }
    return true;
}

void DigitsOnlyKeyPress(QChar& key, QWidget* field) {
    if (key == QChar(8) || key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'))) return;
    key = QChar(0);
    Messages().Notify(MessageKind::Information, QStringLiteral("Nur Zahleneingabe!"), field);
}

void ForbiddenCharsKeyPress(QChar& key, QWidget* field) {
    if (!IsForbiddenFileNameChar(key)) return;
    key = QChar(0);
    ShowForbiddenChars(field);
}

}  // namespace rova
