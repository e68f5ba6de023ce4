#pragma once
// The circular capture buffer: the capture thread writes, the reader takes the oldest bytes.
// What does not fit while the reader lags is dropped (the newest bytes), so what is read stays
// in order. Safe for one writer and one reader thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace pulseclient {

class CaptureRing {
public:
    explicit CaptureRing(size_t capacity) : FBytes(capacity) {}

    // `data` null: silence (a gap in the stream). Returns the bytes kept.
    size_t Write(const void* data, size_t count);
    size_t Read(void* destination, size_t count);
    // Forgets what is there.
    void Clear();
    size_t Filled() const;
    // Blocks until at least `atLeast` bytes are there, `timeout` passed or Wake was called; returns
    // the bytes there. A writer wakes the reader only once that much is there.
    size_t WaitFilled(size_t atLeast, std::chrono::milliseconds timeout) const;
    // Ends the reader's wait now, or its next one at once.
    void Wake();

private:
    mutable std::mutex FMutex;
    mutable std::condition_variable FWritten;
    std::vector<uint8_t> FBytes;
    size_t FStart = 0;
    size_t FFilled = 0;
    mutable size_t FAwaited = 0;  // what the waiting reader waits for
    mutable bool FWoken = false;
};

}  // namespace pulseclient
