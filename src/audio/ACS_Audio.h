#pragma once
// TAudioIn: PCM from a wave-in capture device. Four buffers stay queued at the device; the
// device's capture thread appends filled ones to a queue under one lock shared by all instances,
// and ReadData (on the sink's worker) takes them off.
#include <array>
#include <cstdint>

#include "audio/ACS_CaptureInput.h"
#include "platform/WaveIn.h"

namespace rova {

class TAudioIn : public TACSCaptureInput {
public:
    explicit TAudioIn(TComponent* owner = nullptr);
    ~TAudioIn() override;

    int BaseChannel() const { return FBaseChannel; }
    // Refused while open, and for devices beyond those counted when capture was first used.
    void SetBaseChannel(int channel);
    // Seconds; negative: no limit; 0: a run ends at once.
    int RecTime() const { return FRecTime; }
    void SetRecTime(int seconds) { FRecTime = seconds; }

    int GetTotalTime() override { return FRecTime; }
    int ReadData(void* buffer, int bufferSize) override;
    void OpenInput() override;
    void CloseInput() override;
    // Holds capture while paused, on a device that would otherwise capture on for the next buffers.
    void SetReaderPaused(bool paused) override;

    static constexpr int kQueuedBuffers = 4;
    static constexpr int kCaptureBufferSize = 16384;

private:
    static void CaptureCallback(HWAVEIN device, unsigned message, uintptr_t instance, uintptr_t param1,
                                uintptr_t param2);
    void QueueCaptureBuffer();
    TWaveHeader* TakeFilledBuffer();
    void FreeCaptureBuffer(TWaveHeader* header);
    void OpenDevice();
    void CloseDevice();

    // Filled buffers in arrival order: head, and the link where the next one goes.
    TWaveHeader* FQueueHead = nullptr;
    TWaveHeader** FQueueTail = &FQueueHead;
    int QueuedCount = 0;  // at the device, not yet returned; under the shared lock
    int FBaseChannel = 0;
    HWAVEIN FHandle = nullptr;
    std::array<uint8_t, kCaptureBufferSize> CaptureChunk{};
    int OpenCount = 0;
    int FRecTime = 600;
    int64_t ByteLimit = 0;
};

}  // namespace rova
