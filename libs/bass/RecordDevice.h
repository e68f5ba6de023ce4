#pragma once
// The recording device chosen by BASS_RecordInit (a number in the program's capture device list).
// Main thread only.
#include <string>

namespace rova::basslib {

// The PCM of the chosen device; empty while none is set up.
std::string RecordPcm();

}  // namespace rova::basslib
