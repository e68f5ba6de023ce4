#pragma once
// Characters that file names may not hold, the filters of the tag edits and the title check.
// Messages go through the message service. Main thread only.
#include <QChar>
#include <QString>

namespace rova {

// \ / : * ? " < > |
bool IsForbiddenFileNameChar(QChar c);

// Shows the forbidden-character error of the tag edits.
void ShowForbiddenChars();
// True when `text` holds no forbidden character; otherwise shows the title error and is false.
bool TitleCharsValid(const QString& text);

// Key filters (set `key` to 0 to swallow it).
void DigitsOnlyKeyPress(QChar& key);
void ForbiddenCharsKeyPress(QChar& key);

}  // namespace rova
