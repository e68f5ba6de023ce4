#include "audio/ACS_CaptureInput.h"

#include "capturedevices/BlockLevel.h"

namespace rova {

void TACSCaptureInput::NoteLevel(const void* block, int bytes) {
    FLevel.store(
        capturedevices::BlockLevel(block, static_cast<size_t>(bytes), static_cast<unsigned>(FInChannels),
                                   static_cast<unsigned>(FInBitsPerSample)),
        std::memory_order_relaxed);
}

}  // namespace rova
