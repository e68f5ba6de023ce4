#pragma once
// The quality setting of the Ogg Vorbis, FLAC and Opus sinks, the same for a recording and a rip.
// Main thread (the sink must be idle).
#include "audio/ACS_Classes.h"

namespace rova {

struct EncoderQuality {
    int vorbisQuality = 40;  // 10 … 100
    int flacLevel = 5;       // 0 … 8
    int opusKbps = 128;      // 6 … 510
};

// Sets what belongs to the sink's kind; other sinks are left as they are.
void SetEncoderQuality(TACSFileOut& sink, const EncoderQuality& quality);

}  // namespace rova
