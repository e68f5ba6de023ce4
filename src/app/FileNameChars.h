#pragma once
// Characters that file names may not hold, the filters of the tag edits and the title check.
// Messages go through the message service. Main thread only.
#include <QChar>
#include <QString>

class QWidget;

namespace rova {

// \ / : * ? " < > |
bool IsForbiddenFileNameChar(QChar c);

// Gives the forbidden-character error of the tag edits as a note at `field`: the user types on.
void ShowForbiddenChars(QWidget* field);
// True when `text` holds no forbidden character; otherwise shows the title error and is false.
bool TitleCharsValid(const QString& text);

// Key filters of `field` (set `key` to 0 to swallow it); a swallowed key gets a note at the field.
void DigitsOnlyKeyPress(QChar& key, QWidget* field);
void ForbiddenCharsKeyPress(QChar& key, QWidget* field);

}  // namespace rova
