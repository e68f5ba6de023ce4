#pragma once
// TDXAudioIn: PCM from the capture wrapper library (librovaxwrapper.so), which captures into a
// circular buffer on its own; ReadData (on the sink's worker) drains it block by block.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/ACS_CaptureInput.h"
#include "rovaxwrapper/rovaxwrapper.h"

namespace rova {

class TDXAudioIn : public TACSCaptureInput {
public:
    // Raises "Library librovaxwrapper.so nicht gefunden!" when the wrapper cannot be loaded.
    explicit TDXAudioIn(TComponent* owner = nullptr);
    ~TDXAudioIn() override;

    // Total bytes to capture; negative: no limit; 0: a run ends at once.
    int64_t BytesToRead() const { return FBytesToRead; }
    void SetBytesToRead(int64_t bytes) { FBytesToRead = bytes; }
    // Checked in OpenInput.
    int DeviceNumber() const { return FDeviceNumber; }
    void SetDeviceNumber(int device) { FDeviceNumber = device; }
    // Seconds; sets BytesToRead from the format in force (set the format first); 0 or less: no limit.
    int RecTime() const { return FRecTime; }
    void SetRecTime(int seconds);

    // The devices found when the component was created.
    int DeviceCount() const { return FDeviceCount; }
    // Empty for an index outside 0 .. DeviceCount - 1.
    std::string DeviceName(int index) const;

    int GetTotalTime() override;
    int ReadData(void* buffer, int bufferSize) override;
    void OpenInput() override;
    void CloseInput() override;
    // Stops the capture while paused; what it took in before is still handed out.
    void SetReaderPaused(bool paused) override;

    static constexpr int kCaptureBlockSize = 262144;

private:
    int64_t BytesForSeconds(int seconds) const;
    void OpenDevice();
    void CloseDevice();
    void RefillCaptureBlock();
    void TakeLostBytes();

    DSW_Context WrapperContext{};
    DSW_DeviceList DeviceList{};
    std::vector<uint8_t> CaptureBlock;
    int FDeviceNumber = 0;
    int FDeviceCount = 0;
    int OpenCount = 0;
    int64_t FBytesToRead = 0;
    int FRecTime = 0;
};

}  // namespace rova
