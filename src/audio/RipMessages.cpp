#include "audio/RipMessages.h"

#include <filesystem>

#include "platform/FileErrorText.h"
#include "platform/FileStream.h"

namespace rova {

std::string RipFailureText(const std::exception& failure) {
    const auto* notCreated = dynamic_cast<const EFileCreateError*>(&failure);
    if (!notCreated) return failure.what();
    const std::filesystem::path file(notCreated->FileName());
    return "Die Datei \u201E" + file.filename().string() + "\u201C kann im Ordner \u201E" +
           file.parent_path().string() + "\u201C nicht angelegt werden: " +
           GermanFileErrorText(notCreated->ErrorNumber()) + ".";
}

bool RipFailureEndsRip(const std::exception& failure) {
    const auto* notCreated = dynamic_cast<const EFileCreateError*>(&failure);
    return notCreated && ErrorConcernsWholeFolder(notCreated->ErrorNumber());
}

}  // namespace rova
