#pragma once
// Where an open wave-in device's data comes from. The capture thread calls Fill and Stop, the
// one that starts the device Start, never two of them at once; Interrupt comes from any thread.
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
};

}  // namespace rova
