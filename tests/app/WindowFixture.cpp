#include "WindowFixture.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace rova::test {

std::string ToneFrames(int seconds) {
    constexpr int kRate = 44100;
    const int frames = kRate * seconds;
    std::string bytes(static_cast<size_t>(frames) * 4, '\0');
    for (int i = 0; i < frames; ++i) {
        const double wave = std::sin(2.0 * std::numbers::pi * 1000.0 * i / kRate);
        const auto left = static_cast<int16_t>(std::lround(wave * 32767));
        const auto right = static_cast<int16_t>(std::lround(wave * 16383));
        for (int side = 0; side < 2; ++side) {
            const auto sample = static_cast<uint16_t>(side == 0 ? left : right);
            bytes[static_cast<size_t>(i) * 4 + side * 2] = static_cast<char>(sample & 0xff);
            bytes[static_cast<size_t>(i) * 4 + side * 2 + 1] = static_cast<char>(sample >> 8);
        }
    }
    return bytes;
}

CaptureDevices::CaptureDevices(int count, int toneSeconds) {
    WriteFileBytes(FFolder.File("tone.raw"), ToneFrames(toneSeconds));
    std::vector<AlsaCapturePcm> pcms;
    for (int device = 0; device < count; ++device)
        pcms.push_back({"rova_tone" + std::to_string(device), "Rova Testton " + std::to_string(device + 1),
                        FFolder.File("tone.raw")});
    FAlsa = std::make_unique<AlsaFixture>(pcms);
}

}  // namespace rova::test
