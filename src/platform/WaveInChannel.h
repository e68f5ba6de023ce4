#pragma once
// Where an open wave-in device's data comes from. The capture thread calls Fill and Stop, the
// one that starts the device Start, never two of them at once; Interrupt comes from any thread,
// SetPaused and DroppedBytes from the one that reads the buffers.
#include <functional>

#include "platform/WaveIn.h"

namespace rova {

class WaveInChannel {
public:
    virtual ~WaveInChannel() = default;

    // Starts capturing, first or again after Stop; the result as WaveInStart returns it.
    virtual MMRESULT Start() = 0;
    // Reads into `header` after its BytesRecorded until it is full, `interrupted` answers true or
    // the device fails; false when it has failed.
    virtual bool Fill(TWaveHeader& header, const std::function<bool()>& interrupted) = 0;
    // Stops capturing: what arrives until the next Start is lost.
    virtual void Stop() = 0;
    // Makes a Fill under way look at `interrupted` soon.
    virtual void Interrupt() = 0;

    // True when the channel goes on capturing while no buffer is queued, into a reserve of its own
    // that the next buffers are filled from; otherwise the capture thread stops it meanwhile.
    virtual bool KeepsCapturingUnqueued() const { return false; }
    // For a channel that keeps capturing unqueued: holds capture while `paused` (what was captured
    // before is still handed out). The others stop by themselves once their buffers are full.
    virtual void SetPaused(bool) {}
    // The bytes captured and dropped because the reserve was full, since the channel was opened.
    virtual uint64_t DroppedBytes() const { return 0; }
};

}  // namespace rova
