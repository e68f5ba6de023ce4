#include "audio/EncoderFileOut.h"

#include <cstring>

namespace rova {

int TEncoderFileOut::ReadWholeFrames(uint8_t* buffer, int bytes, int frameBytes) {
    std::memcpy(buffer, FPartialFrame, static_cast<size_t>(FPartialBytes));
    int held = FPartialBytes;
    FPartialBytes = 0;
    while (held < frameBytes) {
        const int got = ReadInputLocked(buffer + held, bytes - held);
        if (got <= 0) return 0;  // a frame cut off at the end of the data has no sound to give
        held += got;
    }
    FPartialBytes = held % frameBytes;
    std::memcpy(FPartialFrame, buffer + held - FPartialBytes, static_cast<size_t>(FPartialBytes));
    return held / frameBytes;
}

void TEncoderFileOut::RaiseCallbackFailure() {
    if (!FCallbackFailure) return;
    std::exception_ptr failure;
    std::swap(failure, FCallbackFailure);
    std::rethrow_exception(failure);
}

int32_t PcmSample(const uint8_t* frames, int index, int bitsPerSample) {
    if (bitsPerSample == 8) return static_cast<int32_t>(frames[index]) - 128;
    return static_cast<int16_t>(static_cast<uint16_t>(frames[2 * index] | frames[2 * index + 1] << 8));
}

}  // namespace rova
