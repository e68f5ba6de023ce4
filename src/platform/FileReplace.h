#pragma once
// Replacing a file's whole content so that readers see the old file or the new one, never half of
// one: the bytes go to a new file in the same folder, which is then renamed over the old one.
#include <QByteArray>
#include <string>

namespace rova {

// Keeps the rights of an existing file (a new one: rw-r--r--). No fsync: waiting for the disk
// costs up to a second while a rip has filled the cache. Raises Exception with a German text when
// the file cannot be written; the old file is then left as it was.
void ReplaceFileContents(const std::string& path, const QByteArray& bytes);

}  // namespace rova
