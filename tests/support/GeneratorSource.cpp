#include "support/GeneratorSource.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/MainThread.h"

namespace rova::test {

void TGeneratorSource::OpenInput() {
    if (FailOpen) throw EACSException("Generator refuses to open");
    ++OpenCount;
    FDelivered = 0;
    ReadCount = 0;
    FPosition = 0;
    FSize = ReportSize ? TotalBytes : ReportedSize;
    FBusy = true;
}

void TGeneratorSource::CloseInput() {
    ++CloseCount;
    FBusy = false;
}

int TGeneratorSource::ReadData(void* buffer, int bufferSize) {
    if (!Busy()) throw EACSException("The Stream is not opened");
    if (FailOnRead > 0 && ++ReadCount == FailOnRead) throw EACSException("Generator read failure");
    // When the read is over, its position and Reading are looked at again by the main thread's waits.
    struct ReadingFlag {
        std::atomic<bool>& flag;
        explicit ReadingFlag(std::atomic<bool>& f) : flag(f) { flag = true; }
        ~ReadingFlag() {
            flag = false;
            WakeMainThread();
        }
    } reading(Reading);
    if (ReadDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ReadDelayMs));
    int64_t count = std::min<int64_t>(bufferSize, TotalBytes - FDelivered);
    if (MaxChunk > 0) count = std::min<int64_t>(count, MaxChunk);
    if (count <= 0) return 0;
    Fill(static_cast<uint8_t*>(buffer), FDelivered, static_cast<int>(count));
    FDelivered += count;
    FPosition += count;
    return static_cast<int>(count);
}

void TGeneratorSource::Fill(uint8_t* out, int64_t from, int count) const {
    const int bytesPerSample = BitsPerSample / 8;
    for (int i = 0; i < count; ++i) {
        const int64_t byte = from + i;
        const int64_t sampleIndex = byte / bytesPerSample;
        const int64_t frame = sampleIndex / Channels;
        const int channel = static_cast<int>(sampleIndex % Channels);
        const double frequency = channel == 0 ? Frequency : RightFrequency;
        const double value = Amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(frame) / SampleRate);
        if (bytesPerSample == 1) {
            out[i] = static_cast<uint8_t>(std::lround(128.0 + value * 127.0));
        } else {
            const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
            const auto bits = static_cast<uint16_t>(sample);
            out[i] = static_cast<uint8_t>(byte % 2 == 0 ? bits & 0xFF : bits >> 8);
        }
    }
}

std::vector<uint8_t> TGeneratorSource::ExpectedBytes() const {
    std::vector<uint8_t> bytes(static_cast<size_t>(TotalBytes));
    Fill(bytes.data(), 0, static_cast<int>(TotalBytes));
    return bytes;
}

}  // namespace rova::test
