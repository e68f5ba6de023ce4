#pragma once
// The WAV sink: plain PCM or IMA ADPCM, a new file or appended to one of the same format.
// A WAV file holds at most 4 GiB (its sizes are 32-bit): a longer run goes on in numbered next
// files, each a complete WAV file of its own ("take.wav", "take-02.wav", ...), as arecord does.
#include <cstdint>
#include <string>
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

    // The files the last run went on in after FileName was full, in order; empty when it fitted.
    // Written by the worker; read them once the run is over (OnDone, OnThreadException).
    const std::vector<std::string>& ContinuationFiles() const { return FContinuationFiles; }
    // What to tell the user about them, in German; empty when the run fitted in one file.
    std::string ContinuationNotice() const;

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
    // Sizes (and the ADPCM sample count) for the file's length on disk, or for `length`.
    void PatchHeader();
    void PatchHeaderTo(uint64_t length);
    void BringFileUpToDate() override;
    uint32_t AdpcmSampleCount(uint32_t dataSize) const;
    // Bytes of one PCM frame or ADPCM block.
    uint16_t FrameOrBlock() const;
    // How much data the open file can hold, and how much more it takes beyond what is written.
    void SetDataLimit();
    uint64_t RoomInFile() const;
    // Finishes the full file and opens the next numbered one with a header of its own.
    void ContinueInNextFile();
    void OpenNextFile();
    void WriteNewHeader();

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
    uint64_t FDataStart = 0;  // offset of the open file's first data byte
    int FFileChannels = 0;    // channels the open file's header gives
    uint64_t FDataLimit = 0;  // data bytes the open file can hold
    std::vector<std::string> FContinuationFiles;
    uint16_t FBlockSize = 512;
};

}  // namespace rova
