#pragma once
// The recording devices BASS_RecordInit numbers: the loading program's capture device list, which
// it names with RovaBass_SetCaptureDevices, so the program and this library count devices alike
// and the system is searched for them once. Main thread only.
#include <optional>
#include <string>

namespace rova::basslib {

// Device N's PCM; nothing when there is no device N or no program named its list.
std::optional<std::string> CapturePcm(int device);

}  // namespace rova::basslib
