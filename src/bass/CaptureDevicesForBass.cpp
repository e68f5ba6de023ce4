#include "bass/CaptureDevicesForBass.h"

#include <string>

#include "BassApi.h"
#include "platform/DynamicLibrary.h"
#include "platform/WaveIn.h"

namespace rova::bass {

namespace {

BOOL PcmOfDevice(int device, ROVATAKEPCM take, void* user) {
    std::string pcm;
    // BASS numbers from 0; the wave mapper is no device of its own there.
    if (device < 0 || !WaveInDevicePcm(device, pcm)) return 0;
    take(pcm.c_str(), user);
    return 1;
}

}  // namespace

void HandCaptureDevicesTo(void* library) {
    if (void* entry = DynamicLibrary::Symbol(library, "RovaBass_SetCaptureDevices"))
        reinterpret_cast<RovaBass_SetCaptureDevices_t>(entry)(PcmOfDevice);
}

}  // namespace rova::bass
