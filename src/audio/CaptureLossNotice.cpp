#include "audio/CaptureLossNotice.h"

#include <algorithm>

#include "audio/ACS_CaptureInput.h"

namespace rova {

std::string CaptureLossNotice(const TACSInput* source) {
    const auto* capture = dynamic_cast<const TACSCaptureInput*>(source);
    if (!capture || capture->LostBytes() <= 0) return {};
    const int64_t bytesPerSecond = static_cast<int64_t>(capture->InSampleRate()) * capture->InChannels() *
                                   (capture->InBitsPerSample() / 8);
    // In tenths, rounded up: a loss never reads as none.
    const int64_t tenths = bytesPerSecond > 0
                               ? std::max<int64_t>(1, (capture->LostBytes() * 10 + bytesPerSecond - 1) / bytesPerSecond)
                               : 1;
    return "Achtung: In der Aufnahme fehlen " + std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) +
           " Sekunden, weil der Rechner mit dem Speichern nicht nachkam.";
}

}  // namespace rova
