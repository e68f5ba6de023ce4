#pragma once
// Recording through a PulseAudio server (or PipeWire's): the sources and one recording stream.
// Never starts a server of its own. One thread at a time per object; the server's data arrives
// on the object's own thread and goes into a CaptureRing.
#include <memory>
#include <string>
#include <vector>

#include "pulseclient/CaptureRing.h"
#include "pulseclient/PulseConnection.h"
#include "pulseclient/RecordStream.h"

namespace rovaxwrapper {

struct SourceInfo {
    std::string name;
    std::string description;  // for people; a monitor is named after the output it records
};

class PulseCapture {
public:
    // False when no server answers.
    bool Connect();
    // The server's sources (inputs and monitors) in its order.
    std::vector<SourceInfo> Sources();
    // A corked recording stream from `source` (empty: the server's default) into a ring of at
    // least `ringBytes`; false when the server refuses the format or the source.
    bool OpenStream(const std::string& source, int bitsPerSample, int sampleRate, int channels,
                    size_t ringBytes);
    void Start();
    void Stop();
    pulseclient::CaptureRing* Ring() { return FStream ? FStream->Ring() : nullptr; }

private:
    pulseclient::PulseConnection FConnection;
    std::unique_ptr<pulseclient::RecordStream> FStream;  // ends before the connection
};

}  // namespace rovaxwrapper
