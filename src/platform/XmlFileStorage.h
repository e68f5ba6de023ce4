#pragma once
// The settings file as the program keeps it: read on first use, changed in memory, written once
// when the storage is destroyed (at program end). A file that is read-only is never written.
// Main thread only.
#include <optional>
#include <string>

#include "platform/XmlSettingsDocument.h"

namespace rova {

class TXmlFileStorage {
public:
    explicit TXmlFileStorage(std::string fileName);
    // Writes the document; a file that cannot be written loses the changes without a message.
    ~TXmlFileStorage();
    TXmlFileStorage(const TXmlFileStorage&) = delete;
    TXmlFileStorage& operator=(const TXmlFileStorage&) = delete;

    const std::string& FileName() const { return FFileName; }
    // Reads the file on the first call. A file that cannot be read as settings raises
    // EXmlSettingsError once; the document then starts empty and replaces the file at the end.
    TXmlSettingsDocument& Document();
    // Writes the document now (creating the folder); raises Exception when that fails.
    void WriteFile();

private:
    std::string FFileName;
    std::optional<TXmlSettingsDocument> FDocument;
};

}  // namespace rova
