#pragma once
// What a user reads when an output file cannot be created: one German sentence naming the file,
// its folder and the reason. Shared by recordings and rips; any thread.
#include <QString>
#include <exception>

namespace rova {

// "Die Datei „x.mp3“ kann im Ordner „/dir“ nicht angelegt werden: Keine Berechtigung."; the
// reason is German for the common error numbers and the system's text otherwise.
QString FileCreateErrorText(const QString& filePath, int errorNumber);

// The text for a sink's failure: the sentence above for a file that could not be created, the
// error's own message for anything else.
QString SinkFailureText(const std::exception& error);

}  // namespace rova
