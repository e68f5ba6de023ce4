#include "audio/ACS_CaptureInput.h"

#include <algorithm>

#include "capturedevices/BlockLevel.h"

namespace rova {

namespace {

uint32_t LouderOfEachSide(uint32_t a, uint32_t b) {
    return std::max(a & 0xFFFFu, b & 0xFFFFu) | std::max(a >> 16, b >> 16) << 16;
}

}  // namespace

void TACSCaptureInput::NoteLevel(const void* block, int bytes) {
    const uint32_t level = capturedevices::BlockLevel(block, static_cast<size_t>(bytes),
                                                      static_cast<unsigned>(FInChannels),
                                                      static_cast<unsigned>(FInBitsPerSample));
    FLatestLevel.store(level, std::memory_order_relaxed);
    uint32_t held = FHeldLevel.load(std::memory_order_relaxed);
    while (!FHeldLevel.compare_exchange_weak(held, LouderOfEachSide(held, level), std::memory_order_relaxed)) {
    }
}

uint32_t TACSCaptureInput::TakeLevel() {
    const uint32_t held = FHeldLevel.exchange(0, std::memory_order_relaxed);
    return held ? held : FLatestLevel.load(std::memory_order_relaxed);
}

void TACSCaptureInput::ClearLevel() {
    FLatestLevel.store(0, std::memory_order_relaxed);
    FHeldLevel.store(0, std::memory_order_relaxed);
}

}  // namespace rova
