#pragma once
// Base of the sinks that hand PCM to an encoder library and write what it gives into a file
// carrying Vorbis comments (Ogg Vorbis, FLAC, Opus): the comment lines of the next run, reading
// the source in whole sample frames, and errors raised inside the library's callbacks.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova {

class TEncoderFileOut : public TACSFileOut {
public:
    using TACSFileOut::TACSFileOut;

    // One comment per line, "KEY=value" in UTF-8; emptied at the end of every run, so the
    // caller fills it anew before each one.
    std::vector<std::string>& Comments() { return FComments; }
    const std::vector<std::string>& Comments() const { return FComments; }
    void SetComments(const std::vector<std::string>& lines) { FComments = lines; }

protected:
    // Worker: reads up to `bytes` from the source into `buffer` and returns a count of whole
    // frames of `frameBytes` bytes (at most 8); the bytes of a frame the source has only begun
    // wait at the front of the next call's buffer. 0 when the run's data is done. A run starts
    // with ForgetPartialFrame().
    int ReadWholeFrames(uint8_t* buffer, int bytes, int frameBytes);
    void ForgetPartialFrame() { FPartialBytes = 0; }

    // Inside a library's callback: runs `step`; an error it raises is kept, as no exception may
    // pass through the library, and false tells the library that the callback failed.
    template <class Step>
    bool KeepingFailure(Step step) noexcept {
        try {
            step();
            return true;
        } catch (...) {
            if (!FCallbackFailure) FCallbackFailure = std::current_exception();
            return false;
        }
    }
    // Once the library has returned: raises the error a callback kept.
    void RaiseCallbackFailure();

    std::vector<std::string> FComments;

private:
    uint8_t FPartialFrame[8]{};
    int FPartialBytes = 0;
    std::exception_ptr FCallbackFailure;
};

// Interleaved PCM of 8 bits (unsigned) or 16 bits (signed little-endian) as signed values of its
// own width.
int32_t PcmSample(const uint8_t* frames, int index, int bitsPerSample);

}  // namespace rova
