#include "audio/RipMessages.h"

#include "audio/FileCreateError.h"
#include "platform/FileErrorText.h"
#include "platform/FileStream.h"

namespace rova {

std::string RipFailureText(const std::exception& failure) {
    return SinkFailureText(failure).toStdString();
}

bool RipFailureEndsRip(const std::exception& failure) {
    const auto* notCreated = dynamic_cast<const EFCreateError*>(&failure);
    return notCreated && ErrorConcernsWholeFolder(notCreated->ErrorNumber());
}

}  // namespace rova
