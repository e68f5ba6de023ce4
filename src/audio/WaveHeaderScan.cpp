#include "audio/WaveHeaderScan.h"

#include <cctype>
#include <cstring>

namespace rova {

namespace {

constexpr uint64_t kScanLimit = 8192;

// A sequential reader over the file's first bytes that never reads past what it holds; bytes
// beyond that (skipped chunk bodies) are only counted.
class ScanReader {
public:
    ScanReader(const uint8_t* data, size_t available, uint64_t fileLength)
        : FData(data), FAvailable(available), FLength(fileLength) {}

    bool AtLimit() const { return FPos >= FLength || FPos >= kScanLimit; }
    uint64_t Pos() const { return FPos; }

    // Advances by `count` bytes; false when the file ends first.
    bool Advance(uint64_t count) {
        if (FPos + count > FLength) return false;
        FPos += count;
        return true;
    }
    // The last four bytes read, compared with `id` ignoring ASCII case.
    bool WindowIs(const char* id) const {
        if (FPos < 4 || FPos > FAvailable) return false;
        for (int i = 0; i < 4; ++i)
            if (std::tolower(FData[FPos - 4 + i]) != std::tolower(static_cast<unsigned char>(id[i]))) return false;
        return true;
    }
    // Little-endian value at an absolute offset inside the held bytes; false when outside.
    bool ValueAt(uint64_t offset, int bytes, uint32_t& value) const {
        if (offset + bytes > FAvailable || offset + bytes > FLength) return false;
        value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | FData[offset + i];
        return true;
    }
    // Reads a 4-byte size; false at the end of the file or beyond the held bytes.
    bool ReadSize(uint32_t& size) {
        if (!ValueAt(FPos, 4, size)) return false;
        FPos += 4;
        return true;
    }

private:
    const uint8_t* FData;
    size_t FAvailable;
    uint64_t FLength;
    uint64_t FPos = 0;
};

// Skips the chunk whose identifier is in the window and reads the next identifier.
bool SkipChunk(ScanReader& in) {
    uint32_t size = 0;
    return in.ReadSize(size) && in.Advance(size) && in.Advance(4);
}

}  // namespace

TWaveScanResult ScanWaveHeader(const uint8_t* data, size_t available, uint64_t fileLength) {
    enum State { sRiff, sWave, sFmt, sFact, sData };
    TWaveScanResult found;
    TWavType format = wtUnsupported;
    ScanReader in(data, available, fileLength);
    if (!in.Advance(4)) return {};
    State state = sRiff;
    for (;;) {
        if (in.AtLimit()) return {};
        switch (state) {
            case sRiff:
                if (in.WindowIs("RIFF")) {
                    if (!in.Advance(4)) return {};
                    state = sWave;
                } else if (!in.Advance(1)) {
                    return {};
                }
                break;
            case sWave:
                if (in.WindowIs("WAVE")) {
                    if (!in.Advance(4)) return {};
                    state = sFmt;
                } else if (!in.Advance(1)) {
                    return {};
                }
                break;
            case sFmt: {
                if (!in.WindowIs("fmt ")) {
                    if (!SkipChunk(in)) return {};
                    break;
                }
                uint32_t size = 0;
                if (!in.ReadSize(size) || size < 16) return {};
                const uint64_t body = in.Pos();
                uint32_t tag = 0, channels = 0, rate = 0, align = 0, bits = 0;
                if (!in.ValueAt(body, 2, tag) || !in.ValueAt(body + 2, 2, channels) ||
                    !in.ValueAt(body + 4, 4, rate) || !in.ValueAt(body + 12, 2, align) ||
                    !in.ValueAt(body + 14, 2, bits))
                    return {};
                if (tag == 1) {
                    format = wtPCM;
                } else if (tag == 17) {
                    format = wtDVIADPCM;
                } else {
                    return {};
                }
                found.Channels = static_cast<uint16_t>(channels);
                found.SampleRate = rate;
                found.BlockAlign = static_cast<uint16_t>(align);
                found.BitsPerSample = static_cast<uint16_t>(bits);
                if (!in.Advance(size) || !in.Advance(4)) return {};
                state = format == wtDVIADPCM ? sFact : sData;
                break;
            }
            case sFact: {
                if (!in.WindowIs("fact")) {
                    if (!SkipChunk(in)) return {};
                    break;
                }
                uint32_t size = 0;
                if (!in.ReadSize(size) || size < 4) return {};
                found.FactOffset = static_cast<uint32_t>(in.Pos());
                if (!in.ValueAt(in.Pos(), 4, found.FactSampleCount)) return {};
                if (!in.Advance(size) || !in.Advance(4)) return {};
                state = sData;
                break;
            }
            case sData: {
                if (!in.WindowIs("data")) {
                    if (!SkipChunk(in)) return {};
                    break;
                }
                found.DataSizeOffset = static_cast<uint32_t>(in.Pos());
                if (!in.ReadSize(found.DataSize)) return {};
                found.DataStart = static_cast<uint32_t>(in.Pos());
                found.Format = format;
                return found;
            }
        }
    }
}

}  // namespace rova
