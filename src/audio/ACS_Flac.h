#pragma once
// The FLAC sink: encodes 8- or 16-bit PCM losslessly with libFLAC into a new file, with Vorbis
// comments, the MD5 of the audio in STREAMINFO and a seek table. While it runs, the file keeps
// saying how many samples it holds and where to seek, so that a file cut short by a crash plays
// up to about then. Properties are set on the main thread while the sink is idle.
#include <cstdint>
#include <memory>

#include "audio/CoverImage.h"
#include "audio/EncoderFileOut.h"

namespace rova {

class TFlacOut : public TEncoderFileOut {
public:
    static constexpr int kDefaultLevel = 5;

    explicit TFlacOut(TComponent* owner = nullptr);
    ~TFlacOut() override;

    // libFLAC's compression level, 0 (fastest) … 8 (smallest); others are taken as the nearest.
    int CompressionLevel() const { return FLevel; }
    void SetCompressionLevel(int level);
    // The front cover, a PICTURE block after the comments; null: none.
    void SetPicture(std::shared_ptr<const CoverImage> picture) { FPicture = std::move(picture); }

private:
    struct EncoderState;
    struct Callbacks;

    void StartEncoder() override;
    void EncodeFrames(const uint8_t* pcm, int frames) override;
    // The MD5 and the final seek table.
    void FinishEncoder() override;
    void ReleaseEncoder() override;
    // What libFLAC gives: metadata (no samples) or one whole frame of `samples` samples.
    void Written(const uint8_t* bytes, size_t count, uint32_t samples);
    // Raises what a callback kept, or libFLAC's complaint when `ok` is false.
    void CheckEncoder(bool ok);
    void BringFileUpToDate() override;
    // The seek points and the count of samples of the frames on disk, into the header.
    void WriteHeaderUpdate();

    std::unique_ptr<EncoderState> FEncoder;  // one run's encoder and metadata
    int FLevel = kDefaultLevel;
    std::shared_ptr<const CoverImage> FPicture;
};

}  // namespace rova
