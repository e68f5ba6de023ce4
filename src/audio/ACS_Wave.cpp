#include "audio/ACS_Wave.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace rova {

namespace {

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

void PatchValue(TFileStream& file, uint32_t offset, uint32_t value) {
    uint8_t bytes[4];
    Put32(bytes, value);
    file.Seek(offset, SEEK_SET);
    file.Write(bytes, 4);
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
        if (FWavType == wtPCM) {
            if (FAppending) {
                CheckAppendFormat(true);
                FStream->Seek(0, SEEK_END);
            } else {
                WritePcmHeader();
            }
        } else {
            if (Input()->GetBitsPerSample() != 16) throw EACSException("Cannot encode 8 bit sound into ADPCM.");
            // An append to a PCM file leaves its frame size as BlockSize; no ADPCM block fits in it.
            if (FBlockSize <= 4 * Input()->GetChannels() + 4)
                throw EACSException("Cannot encode ADPCM blocks of " + std::to_string(FBlockSize) + " bytes.");
            if (FAppending) {
                CheckAppendFormat(false);
                FStream->Seek(0, SEEK_END);
            } else {
                WriteAdpcmHeader();
                FAdpcmState[0].StepIndex = 0;
                FAdpcmState[1].StepIndex = 0;
            }
        }
    } catch (...) {
        Input()->CloseInput();
        CloseStream();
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
    const auto dataSize = static_cast<uint32_t>(Input()->Size());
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
    const int32_t sampleCount = Input()->Size() / (Input()->GetBitsPerSample() / 8) / channels;
    const auto blocks = static_cast<uint32_t>(std::lrint(static_cast<double>(sampleCount) / samplesPerBlock));
    const uint32_t dataSize = blocks * FBlockSize;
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
    Put32(h + 48, static_cast<uint32_t>(sampleCount));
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
    const int held = FPending + got;
    const int64_t at = FStream->Position();
    const int writable = static_cast<int>(((at + held) & ~int64_t{kPageSize - 1}) - at);
    if (writable <= 0) {
        FPending = held;
        return true;
    }
    // A failed write is no normal end: it travels the failure path, which still patches the
    // header over what reached the disk.
    try {
        FStream->Write(ChunkBuffer, writable);
    } catch (const std::exception& e) {
        throw EACSException(e.what());
    }
    FPending = held - writable;
    std::memmove(ChunkBuffer, ChunkBuffer + writable, static_cast<size_t>(FPending));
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
        FStream->Write(block.data(), FBlockSize);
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

void TWaveOut::PatchHeader() {
    TFileStream& file = *FStream;
    const auto length = static_cast<uint32_t>(file.Size());
    if (FAppending) {
        const uint32_t dataSize = length - FScan.DataStart;
        PatchValue(file, FScan.DataSizeOffset, dataSize);
        if (FWavType == wtDVIADPCM) {
            const int channels = FScan.Channels;
            const uint32_t samples = static_cast<uint32_t>(ImaSamplesPerBlock(FBlockSize, channels)) *
                                     (FBlockSize ? dataSize / FBlockSize : 0);
            PatchValue(file, FScan.FactOffset, samples);
        }
    } else if (FWavType == wtPCM) {
        PatchValue(file, 40, length - 44);
    } else {
        uint8_t h[60];
        file.Seek(0, SEEK_SET);
        if (file.Read(h, sizeof h) != sizeof h) throw EACSException("Cannot read back the .wav header.");
        const uint32_t dataSize = length - 60;
        const uint16_t align = Get16(h + 32);
        const uint16_t samplesPerBlock = Get16(h + 38);
        Put32(h + 56, dataSize);
        Put32(h + 48, align ? dataSize / align * samplesPerBlock : 0);
        file.Seek(0, SEEK_SET);
        file.Write(h, sizeof h);
    }
    PatchValue(file, 4, length - 8);
}

}  // namespace rova
