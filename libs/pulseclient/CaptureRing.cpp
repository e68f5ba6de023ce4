/*
 * Queues bytes first in, first out in a chain of fixed-size blocks, with one mutex guarding the
 * blocks, the offsets and the counts. Write fills the last block and Read empties the first, which
 * then becomes the spare that NewBlock hands back to Write. WaitFilled leaves its threshold in
 * FAwaited, and Write compares the fill level with it to decide whether to notify.
 */
#include "pulseclient/CaptureRing.h"

#include <algorithm>
#include <cstring>

namespace pulseclient {

CaptureRing::Block CaptureRing::NewBlock() {
    if (FSpare) return std::move(FSpare);
    // Not zeroed: pages the writer never reaches are never touched.
    return std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes);
}

size_t CaptureRing::Write(const void* data, size_t count) {
    std::unique_lock lock(FMutex);
    // With a capacity of 100000 and 90000 bytes filled, a write of 16384 keeps the first 10000 and
    // counts 6384 as dropped.
    const size_t kept = std::min(count, FCapacity - FFilled);
    FDropped += count - kept;
    if (kept == 0) return 0;
    const auto* in = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < kept;) {
        if (FBlocks.empty() || FWriteAt == kBlockBytes) {
            FBlocks.push_back(NewBlock());
            FWriteAt = 0;
        }
        const size_t run = std::min(kept - done, kBlockBytes - FWriteAt);
        uint8_t* at = FBlocks.back().get() + FWriteAt;
        if (in)
            std::memcpy(at, in + done, run);
        else
            std::memset(at, 0, run);
        done += run;
        FWriteAt += run;
    }
    FFilled += kept;
    // Decided under the lock, because FAwaited belongs to the waiting reader; the notify comes
    // after the unlock so that the woken reader does not block on the mutex at once.
    const bool awaited = FFilled >= FAwaited;
    lock.unlock();
    if (awaited) FWritten.notify_all();
    return kept;
}

size_t CaptureRing::Read(void* destination, size_t count) {
    std::lock_guard lock(FMutex);
    const size_t taken = std::min(count, FFilled);
    auto* out = static_cast<uint8_t*>(destination);
    for (size_t done = 0; done < taken;) {
        // No check against FWriteAt is needed: taken never exceeds FFilled, so the copy ends
        // before the writer's position.
        const size_t run = std::min(taken - done, kBlockBytes - FReadAt);
        std::memcpy(out + done, FBlocks.front().get() + FReadAt, run);
        done += run;
        FReadAt += run;
        if (FReadAt == kBlockBytes) {
            FSpare = std::move(FBlocks.front());
            FBlocks.pop_front();
            FReadAt = 0;
        }
    }
    FFilled -= taken;
    // Emptied: the writer starts over at the front of the block it has, which stays warm.
    if (FFilled == 0 && FBlocks.size() == 1) FReadAt = FWriteAt = 0;
    return taken;
}

void CaptureRing::Clear() {
    std::lock_guard lock(FMutex);
    if (!FSpare && !FBlocks.empty()) FSpare = std::move(FBlocks.front());
    FBlocks.clear();
    FReadAt = FWriteAt = 0;
    FFilled = 0;
}

size_t CaptureRing::WaitFilled(size_t atLeast, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(FMutex);
    // Capped at the capacity, since a larger amount could never be there and the wait would run to
    // its timeout.
    FAwaited = std::min(atLeast, FCapacity);
    FWritten.wait_for(lock, timeout, [&] { return FFilled >= FAwaited || FWoken; });
    FAwaited = 0;
    // Reset after the wait and not before, so a Wake that came early still ends this wait.
    FWoken = false;
    return FFilled;
}

void CaptureRing::Wake() {
    {
        std::lock_guard lock(FMutex);
        FWoken = true;
    }
    FWritten.notify_all();
}

size_t CaptureRing::Filled() const {
    std::lock_guard lock(FMutex);
    return FFilled;
}

uint64_t CaptureRing::Dropped() const {
    std::lock_guard lock(FMutex);
    return FDropped;
}

}  // namespace pulseclient
