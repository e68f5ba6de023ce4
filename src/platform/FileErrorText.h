#pragma once
// What a failed file operation's error number means, for messages in German.
#include <string>

namespace rova {

// German text for the error numbers file operations commonly meet ("Keine Berechtigung"), the
// system's own text for the others.
std::string GermanFileErrorText(int errorNumber);

// True when the error stands for the whole folder rather than one name in it: no permission,
// read-only, full, or gone. Every further file there would fail the same way.
bool ErrorConcernsWholeFolder(int errorNumber);

}  // namespace rova
