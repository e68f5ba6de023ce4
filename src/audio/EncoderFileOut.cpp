#include "audio/EncoderFileOut.h"

#include <cstring>

namespace rova {

void TEncoderFileOut::PrepareOutput() {
    RequireFileName();
    OpenStreamAndInput(TFileStream::fmCreate);
    FChunk.resize(kChunkBytes);
    FPartialBytes = 0;
    FCallbackFailure = nullptr;
    try {
        StartEncoder();
    } catch (...) {
        ReleaseEncoder();
        AbandonStart(true);
        throw;
    }
}

bool TEncoderFileOut::OutputChunk(bool abort) {
    if (!FCanOutput.load()) return true;
    if (abort) return false;
    const int frames = ReadWholeFrames(Input()->GetBitsPerSample() / 8 * Input()->GetChannels());
    if (frames == 0) return false;
    EncodeFrames(FChunk.data(), frames);
    KeepCrashSafe();
    return true;
}

int TEncoderFileOut::ReadWholeFrames(int frameBytes) {
    std::memcpy(FChunk.data(), FPartialFrame, static_cast<size_t>(FPartialBytes));
    int held = FPartialBytes;
    FPartialBytes = 0;
    while (held < frameBytes) {
        const int got = ReadInputLocked(FChunk.data() + held, kChunkBytes - held);
        if (got <= 0) return 0;  // a frame cut off at the end of the data has no sound to give
        held += got;
    }
    FPartialBytes = held % frameBytes;
    std::memcpy(FPartialFrame, FChunk.data() + held - FPartialBytes, static_cast<size_t>(FPartialBytes));
    return held / frameBytes;
}

void TEncoderFileOut::FinishOutput() {
    std::exception_ptr failure;
    try {
        if (FStream) FinishEncoder();
    } catch (...) {
        failure = std::current_exception();
    }
    CloseStream();
    FComments.clear();
    ReleaseEncoder();
    if (TACSInput* input = Input()) input->CloseInput();
    if (failure) std::rethrow_exception(failure);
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
