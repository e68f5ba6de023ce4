#pragma once
// What every tag rewrite does with the file: reading it whole, and the error that leaves it as it was.
#include <QByteArray>
#include <string>

namespace rova::tags {

// Raises Exception: "Die Tags von PATH können nicht geschrieben werden: REASON".
[[noreturn]] void RefuseTagWrite(const std::string& path, const std::string& reason);
// The file's bytes; refuses the write when it cannot be read.
QByteArray ReadFileToRetag(const std::string& path);

}  // namespace rova::tags
