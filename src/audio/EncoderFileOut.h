#pragma once
// Base of the sinks that hand PCM to an encoder library and write what it gives into a file
// carrying Vorbis comments (Ogg Vorbis, FLAC, Opus): the comment lines of the next run, a run's
// steps around the encoder, and errors raised inside the library's callbacks.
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
    // A new file: opens it and the source, then StartEncoder; a failed start releases the
    // encoder and removes the file again.
    void PrepareOutput() override;
    // Reads whole sample frames of 8- or 16-bit PCM and hands them to EncodeFrames; the run ends
    // with the source's data.
    bool OutputChunk(bool abort) override;
    // A run ended by its data, Stop or an error keeps what the encoder still holds
    // (FinishEncoder); file, comments, encoder and source are released on every path, and the
    // first failure is raised afterwards.
    void FinishOutput() override;

    virtual void StartEncoder() {}
    virtual void EncodeFrames(const uint8_t* /*pcm*/, int /*frames*/) {}
    virtual void FinishEncoder() {}
    virtual void ReleaseEncoder() {}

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
    // Up to kChunkBytes into FChunk as whole frames of `frameBytes` (at most 8) bytes; the bytes
    // of a frame the source has only begun wait at its front for the next call. 0 at the end.
    int ReadWholeFrames(int frameBytes);

    static constexpr int kChunkBytes = 65536;
    std::vector<uint8_t> FChunk;  // PCM of one cycle, made at the first start
    uint8_t FPartialFrame[8]{};
    int FPartialBytes = 0;
    std::exception_ptr FCallbackFailure;
};

// Interleaved PCM of 8 bits (unsigned) or 16 bits (signed little-endian) as signed values of its
// own width.
int32_t PcmSample(const uint8_t* frames, int index, int bitsPerSample);

}  // namespace rova
