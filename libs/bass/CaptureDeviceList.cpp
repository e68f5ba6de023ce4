#include "CaptureDeviceList.h"

#include "BassApi.h"

namespace rova::basslib {

namespace {
ROVACAPTUREPCM programList = nullptr;
}  // namespace

std::optional<std::string> CapturePcm(int device) {
    if (!programList || device < 0) return std::nullopt;
    std::optional<std::string> pcm;
    const auto take = [](const char* name, void* user) {
        static_cast<std::optional<std::string>*>(user)->emplace(name);
    };
    if (!programList(device, take, &pcm)) return std::nullopt;
    return pcm;
}

}  // namespace rova::basslib

extern "C" void RovaBass_SetCaptureDevices(ROVACAPTUREPCM pcmOf) {
    rova::basslib::programList = pcmOf;
}
