#pragma once
// The capture buffer between the capture thread, which writes, and the reader, which takes the
// oldest bytes. It holds up to `capacity` bytes, but takes memory only for what it holds (in
// blocks, one kept spare), so a capacity that outlasts a long stall of the reader costs nothing
// while the reader keeps up. What does not fit is dropped (the newest bytes), so what is read
// stays in order, and counted. Safe for one writer and one reader thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace pulseclient {

class CaptureRing {
public:
    explicit CaptureRing(size_t capacity) : FCapacity(capacity) {}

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
    // The bytes Write could not keep since the ring was made.
    uint64_t Dropped() const;

    static constexpr size_t kBlockBytes = 65536;

private:
    using Block = std::unique_ptr<uint8_t[]>;
    // Under FMutex: a block for the writer, the spare one when there is one.
    Block NewBlock();

    const size_t FCapacity;
    mutable std::mutex FMutex;
    mutable std::condition_variable FWritten;
    std::deque<Block> FBlocks;  // the oldest first; the writer appends to the last one
    Block FSpare;
    size_t FReadAt = 0;   // in the first block
    size_t FWriteAt = 0;  // in the last block
    size_t FFilled = 0;
    uint64_t FDropped = 0;
    mutable size_t FAwaited = 0;  // what the waiting reader waits for
    mutable bool FWoken = false;
};

}  // namespace pulseclient
