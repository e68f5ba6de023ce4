#pragma once
// A PCM source for tests and benchmarks: sine tones of a chosen format and length, with a
// chosen Size and failures on request.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova::test {

class TGeneratorSource : public TACSInput {
public:
    explicit TGeneratorSource(TComponent* owner = nullptr) : TACSInput(owner) {}
    ~TGeneratorSource() override { NotifyRemoval(); }

    // Format; set while closed.
    int BitsPerSample = 16;
    int Channels = 2;
    int SampleRate = 44100;
    // Tone per channel (right = RightFrequency when stereo) at Amplitude (0..1 of full scale).
    double Frequency = 1000.0;
    double RightFrequency = 1500.0;
    double Amplitude = 0.5;
    // Bytes delivered in a run; the run ends when they are out.
    int64_t TotalBytes = 44100 * 4;
    // What Size reports once open; by default TotalBytes. Any value, -1, 0 or negative.
    bool ReportSize = true;
    int64_t ReportedSize = 0;
    // At most this many bytes per ReadData (0: as asked).
    int MaxChunk = 0;
    // Sleep per ReadData, to pace like a sound card.
    int ReadDelayMs = 0;
    // Failures: in OpenInput, or in the n-th ReadData of a run (1-based; 0 = never).
    bool FailOpen = false;
    int FailOnRead = 0;

    std::atomic<int> OpenCount{0};
    std::atomic<int> CloseCount{0};
    std::atomic<int> ReadCount{0};
    // True while a ReadData call is under way (a test waits for the cycle in flight to end). Each
    // read wakes the main thread's waits as it ends.
    std::atomic<bool> Reading{false};

    int GetBitsPerSample() override { return BitsPerSample; }
    int GetChannels() override { return Channels; }
    int GetSampleRate() override { return SampleRate; }
    int ReadData(void* buffer, int bufferSize) override;
    void OpenInput() override;
    void CloseInput() override;

    // The bytes a run delivers, computed the same way (for comparing written files).
    std::vector<uint8_t> ExpectedBytes() const;

private:
    void Fill(uint8_t* out, int64_t from, int count) const;
    int64_t FDelivered = 0;
};

}  // namespace rova::test
