/*
 * Prepares the complete new file, rights included, under a temporary name beside the target and
 * renames it last, so an earlier failure never touches the target.
 */
#include "platform/FileReplace.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Exception.h"

namespace rova {

void ReplaceFileContents(const std::string& path, const QByteArray& bytes) {
    const QString name = QString::fromStdString(path);
    QTemporaryFile file(name + ".XXXXXX");
    // Writes are buffered, so only flush brings out an error such as a full disk before the
    // rename.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw Exception("Die Datei " + path +
                        " kann nicht geschrieben werden: " + file.errorString().toStdString());
    // A temporary file is private to its owner; the file keeps the rights it had.
    const QFile existing(name);
    file.setPermissions(existing.exists() ? existing.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // From here the destructor no longer deletes the temporary file, so a failed rename has to
    // remove it.
    file.setAutoRemove(false);
    file.close();
    if (std::rename(file.fileName().toStdString().c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        file.remove();
        throw Exception("Die Datei " + path + " kann nicht geschrieben werden: " + reason);
    }
}

}  // namespace rova
