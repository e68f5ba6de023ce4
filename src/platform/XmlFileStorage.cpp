#include "platform/XmlFileStorage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileReplace.h"

namespace rova {

namespace {

// A file without any write right counts as read-only even for root, who could still write it.
bool IsReadOnly(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return false;
    using std::filesystem::perms;
    const perms write = perms::owner_write | perms::group_write | perms::others_write;
    return (status.permissions() & write) == perms::none || access(path.c_str(), W_OK) != 0;
}

}  // namespace

TXmlFileStorage::TXmlFileStorage(std::string fileName) : FFileName(std::move(fileName)) {}

TXmlFileStorage::~TXmlFileStorage() {
    try {
        WriteFile();
    } catch (const std::exception&) {
    }
}

TXmlSettingsDocument& TXmlFileStorage::Document() {
    if (FDocument) return *FDocument;
    FDocument.emplace();
    std::ifstream file(FFileName, std::ios::binary);
    if (!file) return *FDocument;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    try {
        FDocument = TXmlSettingsDocument::Parse(bytes.str());
    } catch (const EXmlSettingsError& error) {
        throw EXmlSettingsError(FFileName + ":\r\n" + error.what());
    }
    return *FDocument;
}

void TXmlFileStorage::WriteFile() {
    const std::filesystem::path path(FFileName);
    if (IsReadOnly(path)) return;
    const std::string bytes = Document().Serialize();
    std::error_code ignored;  // a folder that cannot be made fails the write below
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    ReplaceFileContents(FFileName, QByteArray::fromStdString(bytes));
}

}  // namespace rova
