#pragma once
// The WAV sink: plain PCM or IMA ADPCM, a new file or appended to one of the same format.
#include <cstdint>
#include <vector>

#include "audio/ACS_Classes.h"
#include "audio/ImaAdpcm.h"
#include "audio/WaveHeaderScan.h"

namespace rova {

class TWaveOut : public TACSFileOut {
public:
    explicit TWaveOut(TComponent* owner = nullptr);
    ~TWaveOut() override;

    void SetFileMode(TFileOutputMode mode) override { FFileMode = mode; }
    TWavType WavType() const { return FWavType; }
    void SetWavType(TWavType type);  // wtPCM or wtDVIADPCM, only while idle
    uint16_t BlockSize() const { return FBlockSize; }
    void SetBlockSize(uint16_t size);  // not 0, a multiple of 4, only while idle

protected:
    bool OutputChunk(bool abort) override;
    void FinishOutput() override;
    void PrepareOutput() override;

private:
    void CheckAppendFormat(bool compareBits);
    void WritePcmHeader();
    void WriteAdpcmHeader();
    bool OutputPcmChunk();
    void WritePending();
    bool OutputAdpcmBlock();
    void PatchHeader();

    bool EndOfInput = false;
    // PCM collects here so that every write ends on a page boundary of the file: behind the
    // 44-byte header, plain 16384-byte writes would each straddle pages, at a third of the speed.
    static constexpr int kPageSize = 4096;
    static constexpr int kChunkSize = 16384;
    char ChunkBuffer[kPageSize + kChunkSize];
    int FPending = 0;  // bytes at the front of ChunkBuffer not yet written
    TWavType FWavType = wtPCM;
    TImaChannelState FAdpcmState[2];
    TWaveScanResult FScan;
    bool FAppending = false;  // this run adds to an existing, non-empty file
    uint16_t FBlockSize = 512;
};

}  // namespace rova
