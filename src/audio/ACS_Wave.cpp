#include "audio/ACS_Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

namespace rova {

namespace {

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A size in the header; the position of further writes stays where it is.
void PatchValue(TFileStream& file, uint64_t offset, uint32_t value) {
    uint8_t bytes[4];
    Put32(bytes, value);
    file.WriteAt(static_cast<int64_t>(offset), bytes, 4);
}

constexpr uint64_t kMax32 = 0xFFFFFFFF;

// Data bytes a WAV file whose data starts at `dataStart` can hold: its RIFF size (file length - 8)
// and data size are 32-bit. PCM takes whole frames, in an even count (a chunk of odd size would
// need a pad byte); ADPCM whole blocks, no more than its fact chunk's sample count can say.
uint64_t WaveDataLimit(uint64_t dataStart, TWavType type, uint64_t frameOrBlock, uint64_t samplesPerBlock) {
    const uint64_t room = std::min(kMax32, kMax32 + 8 - std::min(dataStart, kMax32 + 8));
    if (frameOrBlock == 0) return room;
    if (type == wtDVIADPCM)
        return std::min(room / frameOrBlock, kMax32 / std::max<uint64_t>(samplesPerBlock, 1)) * frameOrBlock;
    const uint64_t unit = frameOrBlock % 2 ? 2 * frameOrBlock : frameOrBlock;
    return room / unit * unit;
}

// A size written at the start, from the source's Size: one beyond 32 bits is capped, not wrapped
// (a negative Size stays the placeholder it has always been).
uint32_t StartSize(int64_t value, uint32_t headerBytes) {
    if (value < 0) return static_cast<uint32_t>(value);
    return static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(value), kMax32 - headerBytes));
}

// "take.wav", 2 -> "take-02.wav"
std::string NumberedFileName(const std::string& fileName, int number) {
    const std::filesystem::path path(fileName);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%02d", number);
    return (path.parent_path() / (path.stem().string() + suffix + path.extension().string())).string();
}

}  // namespace

TWaveOut::TWaveOut(TComponent* owner) : TACSFileOut(owner) {}

TWaveOut::~TWaveOut() { ShutdownWorker(); }

void TWaveOut::SetWavType(TWavType type) {
    if (!FBusy.load() && (type == wtPCM || type == wtDVIADPCM)) FWavType = type;
}

void TWaveOut::SetBlockSize(uint16_t size) {
    if (!FBusy.load() && size != 0 && size % 4 == 0) FBlockSize = size;
}

void TWaveOut::PrepareOutput() {
    EndOfInput = false;
    FPending = 0;
    FAppending = false;
    FContinuationFiles.clear();
    RequireFileName();
    const bool append = AppendsToExistingFile();
    OpenStreamAndInput(append ? TFileStream::fmOpenReadWriteExclusive : TFileStream::fmCreate);
    try {
        if (append && FStream->Size() > 0) {
            const uint64_t length = static_cast<uint64_t>(FStream->Size());
            std::vector<uint8_t> head(std::min<uint64_t>(length, kWaveScanBytes));
            FStream->Seek(0, SEEK_SET);
            FStream->Read(head.data(), static_cast<int64_t>(head.size()));
            FScan = ScanWaveHeader(head.data(), head.size(), length);
            if (FScan.Format == wtUnsupported) throw EACSException("Cannot append data to this .wav file.");
            FWavType = FScan.Format;
            FBlockSize = FScan.BlockAlign;
            FAppending = true;
        }
        if (FWavType == wtDVIADPCM) {
            if (Input()->GetBitsPerSample() != 16) throw EACSException("Cannot encode 8 bit sound into ADPCM.");
            // An append to a PCM file leaves its frame size as BlockSize; no ADPCM block fits in it.
            if (FBlockSize <= 4 * Input()->GetChannels() + 4)
                throw EACSException("Cannot encode ADPCM blocks of " + std::to_string(FBlockSize) + " bytes.");
        }
        if (FAppending) {
            CheckAppendFormat(FWavType == wtPCM);
            FStream->Seek(0, SEEK_END);
            FDataStart = FScan.DataStart;
            FFileChannels = FScan.Channels;
            SetDataLimit();
            // A file already as full as a WAV file can be is left as it is.
            if (RoomInFile() < FrameOrBlock()) {
                CloseStream();
                OpenNextFile();
            }
        } else {
            WriteNewHeader();
            FAdpcmState[0].StepIndex = 0;
            FAdpcmState[1].StepIndex = 0;
        }
    } catch (...) {
        AbandonStart(!append);
        throw;
    }
}

void TWaveOut::CheckAppendFormat(bool compareBits) {
    const bool same = static_cast<uint32_t>(Input()->GetSampleRate()) == FScan.SampleRate &&
                      static_cast<uint32_t>(Input()->GetChannels()) == FScan.Channels &&
                      (!compareBits || static_cast<uint32_t>(Input()->GetBitsPerSample()) == FScan.BitsPerSample);
    if (!same) throw EACSException("Cannot append data in different audio format.");
}

void TWaveOut::WritePcmHeader() {
    const uint32_t channels = Input()->GetChannels();
    const uint32_t rate = Input()->GetSampleRate();
    const uint32_t bits = Input()->GetBitsPerSample();
    const uint32_t align = bits * channels / 8;
    const uint32_t dataSize = StartSize(Input()->Size(), 36);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, dataSize + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * align);
    Put16(h + 32, align);
    Put16(h + 34, bits);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataSize);
    FStream->Write(h, sizeof h);
}

void TWaveOut::WriteAdpcmHeader() {
    const int channels = Input()->GetChannels();
    const uint32_t rate = Input()->GetSampleRate();
    const int samplesPerBlock = ImaSamplesPerBlock(FBlockSize, channels);
    const int64_t sampleCount = Input()->Size() / (Input()->GetBitsPerSample() / 8) / channels;
    const auto blocks = static_cast<int64_t>(std::lrint(static_cast<double>(sampleCount) / samplesPerBlock));
    const uint32_t dataSize = StartSize(blocks * FBlockSize, 52);
    uint8_t h[60];
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, dataSize + 52);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 20);
    Put16(h + 20, 17);
    Put16(h + 22, static_cast<uint32_t>(channels));
    Put32(h + 24, rate);
    Put32(h + 28, rate / static_cast<uint32_t>(samplesPerBlock) * FBlockSize);
    Put16(h + 32, FBlockSize);
    Put16(h + 34, 4);
    Put16(h + 36, 2);
    Put16(h + 38, static_cast<uint32_t>(samplesPerBlock));
    std::memcpy(h + 40, "fact", 4);
    Put32(h + 44, 4);
    Put32(h + 48, StartSize(sampleCount, 0));
    std::memcpy(h + 52, "data", 4);
    Put32(h + 56, dataSize);
    FStream->Write(h, sizeof h);
}

bool TWaveOut::OutputChunk(bool abort) {
    if (!FCanOutput.load()) return true;
    if (abort || EndOfInput) return false;
    return FWavType == wtPCM ? OutputPcmChunk() : OutputAdpcmBlock();
}

bool TWaveOut::OutputPcmChunk() {
    int got = 0;
    try {
        got = ReadInputLocked(ChunkBuffer + FPending, kChunkSize);
    } catch (const std::exception&) {
        return false;  // a failed read ends the recording like the end of the data
    }
    if (got <= 0) return false;
    int held = FPending + got;
    // A failed write is no normal end: it travels the failure path, which still patches the
    // header over what reached the disk.
    try {
        if (const uint64_t room = RoomInFile(); static_cast<uint64_t>(held) > room) {
            const int fits = static_cast<int>(room);
            FPending = 0;
            FStream->Write(ChunkBuffer, fits);
            ContinueInNextFile();
            held -= fits;
            std::memmove(ChunkBuffer, ChunkBuffer + fits, static_cast<size_t>(held));
        }
        const int64_t at = FStream->Position();
        const int writable = static_cast<int>(((at + held) & ~int64_t{kPageSize - 1}) - at);
        if (writable > 0) FStream->Write(ChunkBuffer, writable);
        FPending = held - std::max(writable, 0);
        if (writable > 0) std::memmove(ChunkBuffer, ChunkBuffer + writable, static_cast<size_t>(FPending));
        KeepCrashSafe();
    } catch (const std::exception& e) {
        throw EACSException(e.what());
    }
    return true;
}

void TWaveOut::WritePending() {
    const int pending = FPending;
    FPending = 0;
    if (pending > 0) FStream->Write(ChunkBuffer, pending);
}

bool TWaveOut::OutputAdpcmBlock() {
    const int channels = Input()->GetChannels();
    const int pcmBytes = (FBlockSize - 4 * channels) * 4 + 2 * channels;
    std::vector<uint8_t> pcm(static_cast<size_t>(pcmBytes), 0);
    std::vector<uint8_t> block(FBlockSize);
    try {
        int filled = 0;
        std::lock_guard lock(InputLock);
        while (filled < pcmBytes) {
            const int got = Input()->ReadData(pcm.data() + filled, pcmBytes - filled);
            if (got <= 0) {
                EndOfInput = true;
                break;
            }
            filled += got;
        }
    } catch (const std::exception&) {
        return false;  // a failed read ends the recording like the end of the data
    }
    std::vector<int16_t> samples(static_cast<size_t>(pcmBytes / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8));
    EncodeImaBlock(samples.data(), channels, FBlockSize, FAdpcmState, block.data());
    try {
        if (RoomInFile() < FBlockSize) ContinueInNextFile();
        FStream->Write(block.data(), FBlockSize);
        KeepCrashSafe();
    } catch (const std::exception& e) {
        throw EACSException(e.what());
    }
    return true;
}

void TWaveOut::FinishOutput() {
    // The header is patched over what reached the disk even when the last write fails; that
    // failure is passed on afterwards.
    std::exception_ptr failure;
    if (FStream) {
        for (auto step : {&TWaveOut::WritePending, &TWaveOut::PatchHeader}) {
            try {
                (this->*step)();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        CloseStream();
    }
    FPending = 0;
    if (TACSInput* input = Input()) input->CloseInput();
    if (failure) std::rethrow_exception(failure);
}

uint16_t TWaveOut::FrameOrBlock() const {
    return FWavType == wtPCM && !FAppending
               ? static_cast<uint16_t>(Input()->GetBitsPerSample() / 8 * Input()->GetChannels())
               : FBlockSize;  // an append takes the file's block align as BlockSize
}

void TWaveOut::SetDataLimit() {
    const int channels = FAppending ? FScan.Channels : Input()->GetChannels();
    FDataLimit = WaveDataLimit(FDataStart, FWavType, FrameOrBlock(),
                               FWavType == wtDVIADPCM ? ImaSamplesPerBlock(FBlockSize, channels) : 0);
}

uint64_t TWaveOut::RoomInFile() const {
    const uint64_t written = static_cast<uint64_t>(FStream->Position()) - FDataStart;
    return written >= FDataLimit ? 0 : FDataLimit - written;
}

void TWaveOut::WriteNewHeader() {
    if (FWavType == wtPCM)
        WritePcmHeader();
    else
        WriteAdpcmHeader();
    FDataStart = static_cast<uint64_t>(FStream->Position());
    FFileChannels = Input()->GetChannels();
    SetDataLimit();
}

void TWaveOut::ContinueInNextFile() {
    PatchHeader();
    CloseStream();
    OpenNextFile();
}

void TWaveOut::OpenNextFile() {
    std::string name;
    // Never over an existing file: an earlier recording may have the same numbers.
    for (int number = static_cast<int>(FContinuationFiles.size()) + 2;; ++number) {
        name = NumberedFileName(FFileName, number);
        if (!std::filesystem::exists(name)) break;
    }
    OpenStream(name, TFileStream::fmCreate);
    FContinuationFiles.push_back(name);
    FAppending = false;
    WriteNewHeader();
}

std::string TWaveOut::ContinuationNotice() const {
    if (FContinuationFiles.empty()) return {};
    std::string names;
    for (const auto& file : FContinuationFiles)
        names += (names.empty() ? "\"" : ", \"") + std::filesystem::path(file).filename().string() + "\"";
    return "Eine WAV-Datei fasst höchstens 4 GB. Die Aufnahme wurde in " +
           std::string(FContinuationFiles.size() == 1 ? "der Datei " : "den Dateien ") + names +
           " fortgesetzt.";
}

void TWaveOut::PatchHeader() {
    PatchHeaderTo(static_cast<uint64_t>(FStream->Size()));
}

// The header is brought up to the whole frames or blocks on disk (the rest of a page waits in
// ChunkBuffer); a file cut short then reads as what it holds, not as the sizes of the start.
void TWaveOut::BringFileUpToDate() {
    const uint64_t unit = std::max<uint64_t>(FrameOrBlock(), 1);
    PatchHeaderTo(FDataStart + (static_cast<uint64_t>(FStream->Size()) - FDataStart) / unit * unit);
}

void TWaveOut::PatchHeaderTo(uint64_t length) {
    TFileStream& file = *FStream;
    // The data limit keeps every size below 2^32; the cap only guards a header against wrapping.
    const auto size32 = [](uint64_t value) { return static_cast<uint32_t>(std::min(value, kMax32)); };
    const uint32_t dataSize = size32(length - FDataStart);
    if (FAppending) {
        PatchValue(file, FScan.DataSizeOffset, dataSize);
        if (FWavType == wtDVIADPCM) PatchValue(file, FScan.FactOffset, AdpcmSampleCount(dataSize));
    } else if (FWavType == wtPCM) {
        PatchValue(file, 40, dataSize);
    } else {
        PatchValue(file, 48, AdpcmSampleCount(dataSize));
        PatchValue(file, 56, dataSize);
    }
    PatchValue(file, 4, size32(length - 8));
}

uint32_t TWaveOut::AdpcmSampleCount(uint32_t dataSize) const {
    const uint64_t samples =
        static_cast<uint64_t>(ImaSamplesPerBlock(FBlockSize, FFileChannels)) * (FBlockSize ? dataSize / FBlockSize : 0);
    return static_cast<uint32_t>(std::min(samples, kMax32));
}

}  // namespace rova
