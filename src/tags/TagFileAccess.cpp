#include "tags/TagFileAccess.h"

#include <QFile>

#include "platform/Exception.h"

namespace rova::tags {

void RefuseTagWrite(const std::string& path, const std::string& reason) {
    throw Exception("Die Tags von " + path + " können nicht geschrieben werden: " + reason);
}

QByteArray ReadFileToRetag(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) RefuseTagWrite(path, file.errorString().toStdString());
    return file.readAll();
}

}  // namespace rova::tags
