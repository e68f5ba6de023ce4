#include "audio/RipMessages.h"

#include "platform/FileErrorText.h"
#include "platform/FileStream.h"

namespace rova {

bool RipFailureEndsRip(const std::exception& failure) {
    const auto* notCreated = dynamic_cast<const EFCreateError*>(&failure);
    return notCreated && ErrorConcernsWholeFolder(notCreated->ErrorNumber());
}

}  // namespace rova
