#pragma once
// The Ogg Vorbis sink: encodes 16-bit PCM with libvorbis into Ogg pages, a new file or a new
// logical stream chained to the end of an existing one. Properties are set on the main thread
// while the sink is idle.
#include <cstdint>
#include <memory>

#include "audio/EncoderFileOut.h"

namespace rova {

enum TVorbisBitRate {
    brAutoSelect,
    br45,
    br48,
    br56,
    br64,
    br80,
    br96,
    br112,
    br128,
    br144,
    br160,
    br192,
    br224,
    br256,
    br320,
    br499
};

// Bit/s of a bit-rate value; 0 for brAutoSelect.
int VorbisBitRate(TVorbisBitRate bitRate);

class TVorbisOut : public TEncoderFileOut {
public:
    // Raises EACSException "<file> library could not be loaded." for the first of libogg.so.0,
    // libvorbis.so.0, libvorbisfile.so.3 and libvorbisenc.so.2 that is missing.
    explicit TVorbisOut(TComponent* owner = nullptr);
    ~TVorbisOut() override;

    void SetFileMode(TFileOutputMode mode) override { FFileMode = mode; }

    // Quality for the quality-driven mode (DesiredNominalBitrate brAutoSelect).
    float Compression() const { return FCompression; }
    void SetCompression(float value) { FCompression = value; }
    // Managed bit rate; the setters keep minimum <= nominal <= maximum.
    TVorbisBitRate DesiredNominalBitrate() const { return FDesiredNominalBitrate; }
    void SetDesiredNominalBitrate(TVorbisBitRate value);
    TVorbisBitRate DesiredMaximumBitrate() const { return FDesiredMaximumBitrate; }
    void SetDesiredMaximumBitrate(TVorbisBitRate value);
    TVorbisBitRate MinimumBitrate() const { return FMinimumBitrate; }
    void SetMinimumBitrate(TVorbisBitRate value);
    // Serial number of the Ogg logical stream; an appended stream takes the next free one when
    // the file already holds this one.
    int32_t Serial() const { return FSerial; }
    void SetSerial(int32_t value) { FSerial = value; }

protected:
    // Appends a chained stream where asked; takes slices of 16-bit PCM.
    bool OutputChunk(bool abort) override;
    void PrepareOutput() override;

private:
    struct EncoderState;

    void SetUpEncoder();
    void AddComments();
    void WriteHeaders(int serial);
    // Hands finished blocks to the stream and writes the pages it releases.
    void EncodeBlocks();
    // Writes the full pages the stream releases, or with `flush` all it holds, up to the last page.
    void WritePages(bool flush);
    void BringFileUpToDate() override;
    // Marks the end of the audio and writes what the encoder still holds, down to the last page
    // (unless the stream has ended already).
    void FinishEncoder() override;
    void ReleaseEncoder() override;

    int16_t ChunkBuffer[32768];  // 65536 bytes of PCM
    int32_t FSerial = 0;
    TVorbisBitRate FDesiredNominalBitrate = brAutoSelect;
    TVorbisBitRate FDesiredMaximumBitrate = brAutoSelect;
    TVorbisBitRate FMinimumBitrate = brAutoSelect;
    std::unique_ptr<EncoderState> FEncoder;  // one run's Ogg and Vorbis structures
    float FCompression = 0.2f;
    bool EndOfStream = false;
};

}  // namespace rova
