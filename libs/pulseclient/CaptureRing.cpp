#include "pulseclient/CaptureRing.h"

#include <algorithm>
#include <cstring>

namespace pulseclient {

size_t CaptureRing::Write(const void* data, size_t count) {
    std::unique_lock lock(FMutex);
    const size_t kept = std::min(count, FBytes.size() - FFilled);
    if (kept == 0) return 0;
    size_t at = (FStart + FFilled) % FBytes.size();
    const auto* in = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < kept;) {
        const size_t run = std::min(kept - done, FBytes.size() - at);
        if (in)
            std::memcpy(FBytes.data() + at, in + done, run);
        else
            std::memset(FBytes.data() + at, 0, run);
        done += run;
        at = (at + run) % FBytes.size();
    }
    FFilled += kept;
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
        const size_t run = std::min(taken - done, FBytes.size() - FStart);
        std::memcpy(out + done, FBytes.data() + FStart, run);
        done += run;
        FStart = (FStart + run) % FBytes.size();
    }
    FFilled -= taken;
    return taken;
}

void CaptureRing::Clear() {
    std::lock_guard lock(FMutex);
    FStart = 0;
    FFilled = 0;
}

size_t CaptureRing::WaitFilled(size_t atLeast, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(FMutex);
    FAwaited = std::min(atLeast, FBytes.size());
    FWritten.wait_for(lock, timeout, [&] { return FFilled >= FAwaited || FWoken; });
    FAwaited = 0;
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

}  // namespace pulseclient
