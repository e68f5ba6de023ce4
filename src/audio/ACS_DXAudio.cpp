#include "audio/ACS_DXAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/CaptureLimit.h"
#include "audio/RovaxWrapperLibrary.h"

namespace rova {

namespace {

// The worker wakes this often while capturing.
constexpr int kRefillsPerSecond = 20;
constexpr int kBlockGranule = 1024;
// A device that delivers nothing for this long has gone away.
constexpr int kSilentDeviceLimitMs = 5000;

const RovaxWrapperFunctions& Dsw() {
    return RovaxWrapperLibrary::Functions();
}

}  // namespace

TDXAudioIn::TDXAudioIn(TComponent* owner) : TACSCaptureInput(owner), CaptureBlock(kCaptureBlockSize) {
    FSize = -1;
    if (!RovaxWrapperLibrary::Load())
        throw EACSException(std::string("Library ") + RovaxWrapperLibrary::FileName + " nicht gefunden!");
    if (Dsw().DSW_Enumerate) Dsw().DSW_Enumerate(&DeviceList);
    FDeviceCount = std::clamp<int>(DeviceList.count, 0, DSW_MAX_DEVICES);
}

TDXAudioIn::~TDXAudioIn() {
    NotifyRemoval();  // a sink reading from this source ends its run while the source is whole
    if (Dsw().DSW_Term) Dsw().DSW_Term(&WrapperContext);
}

std::string TDXAudioIn::DeviceName(int index) const {
    if (index < 0 || index >= FDeviceCount) return {};
    const char* name = DeviceList.devices[index].name;
    return std::string(name, strnlen(name, sizeof DeviceList.devices[index].name));
}

int64_t TDXAudioIn::BytesForSeconds(int seconds) const {
    return CaptureBytesForSeconds(seconds, FInSampleRate, FInChannels, FInBitsPerSample);
}

void TDXAudioIn::SetRecTime(int seconds) {
    FRecTime = seconds;
    FBytesToRead = seconds > 0 ? BytesForSeconds(seconds) : -1;
}

int TDXAudioIn::GetTotalTime() {
    const int bytesPerSecond = FInSampleRate * FInChannels * (FInBitsPerSample / 8);
    if (bytesPerSecond == 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(FBytesToRead) / bytesPerSecond));
}

void TDXAudioIn::OpenDevice() {
    if (OpenCount == 0) {
        if (Dsw().DSW_Init) Dsw().DSW_Init(&WrapperContext);
        try {
            if (!Dsw().DSW_InitInputDevice) throw EACSException("Failed");
            if (Dsw().DSW_InitInputDevice(&WrapperContext, &DeviceList.devices[FDeviceNumber]) != 0)
                throw EACSException(
                    "Diese Auswahl unterstützt kein DirectSound!\r\n"
                    "Benutzen Sie bei mehrfacher Auswahlmöglichkeit das erste Gerät!\r\n"
                    "Meist (Primärer Soundtreiber) oder nehmen Sie über Wave auf.");
            if (!Dsw().DSW_InitInputBuffer ||
                Dsw().DSW_InitInputBuffer(&WrapperContext, FInBitsPerSample, FInSampleRate, FInChannels,
                                          kCaptureBlockSize) != 0)
                throw EACSException("Konnte keinen DirectSound buffer erzeugen!");
        } catch (...) {
            // Release the server connection the failed attempt made.
            if (Dsw().DSW_Term) Dsw().DSW_Term(&WrapperContext);
            throw;
        }
    }
    ++OpenCount;
}

void TDXAudioIn::CloseDevice() {
    if (OpenCount == 1 && Dsw().DSW_Term) Dsw().DSW_Term(&WrapperContext);
    if (OpenCount > 0) --OpenCount;
}

void TDXAudioIn::OpenInput() {
    if (Busy()) throw EACSException("The component is busy");
    if (FDeviceNumber < 0 || FDeviceNumber >= FDeviceCount) throw EACSException("Invalid device number");
    if (FRecTime > 0) FBytesToRead = BytesForSeconds(FRecTime);
    BufEnd = 0;
    BufStart = 1;
    FPosition = 0;
    FLostBytes = 0;
    FBusy = true;
    FSize = FBytesToRead;
    try {
        OpenDevice();
    } catch (...) {
        FBusy = false;
        throw;
    }
    if (Dsw().DSW_StartInput) Dsw().DSW_StartInput(&WrapperContext);
}

// Sleeps until a refill's worth is captured (never less than one kilobyte) and takes everything
// ready in whole kilobytes. Handing out 0 bytes would end the run, so a device that stays
// silent is an error.
void TDXAudioIn::RefillCaptureBlock() {
    const int32_t bytesPerRefill = FInSampleRate * FInChannels * (FInBitsPerSample / 8) / kRefillsPerSecond;
    const int32_t wanted = std::clamp(bytesPerRefill - bytesPerRefill % kBlockGranule, kBlockGranule,
                                      kCaptureBlockSize);
    int32_t ready = 0;
    if (Dsw().DSW_WaitInputFilled)
        Dsw().DSW_WaitInputFilled(&WrapperContext, wanted, kSilentDeviceLimitMs, &ready);
    ready = std::min(ready, kCaptureBlockSize);
    ready -= ready % kBlockGranule;
    if (ready <= 0)
        throw EACSException("Das Aufnahmegerät \"" + DeviceName(FDeviceNumber) + "\" liefert keine Daten.");
    if (Dsw().DSW_ReadBlock) Dsw().DSW_ReadBlock(&WrapperContext, CaptureBlock.data(), ready);
    BufEnd = ready;
    NoteLevel(CaptureBlock.data(), ready);
    TakeLostBytes();
}

void TDXAudioIn::TakeLostBytes() {
    int64_t dropped = 0;
    if (Dsw().DSW_QueryInputDropped && Dsw().DSW_QueryInputDropped(&WrapperContext, &dropped) == 0)
        FLostBytes = dropped;
}

int TDXAudioIn::ReadData(void* buffer, int bufferSize) {
    if (!Busy()) throw EACSException("The Stream is not opened");
    if (CaptureLimitReached(Position(), FBytesToRead)) return 0;
    if (BufStart >= BufEnd) {
        BufStart = 0;
        BufEnd = 0;
        RefillCaptureBlock();
    }
    const int n = std::min(bufferSize, BufEnd - BufStart);
    std::memcpy(buffer, CaptureBlock.data() + BufStart, static_cast<size_t>(n));
    BufStart += n;
    FPosition += n;
    return n;
}

void TDXAudioIn::SetReaderPaused(bool paused) {
    const auto cork = paused ? Dsw().DSW_StopInput : Dsw().DSW_StartInput;
    if (Busy() && cork) cork(&WrapperContext);
}

void TDXAudioIn::CloseInput() {
    if (Dsw().DSW_StopInput) Dsw().DSW_StopInput(&WrapperContext);
    TakeLostBytes();
    CloseDevice();
    ClearLevel();
    FBusy = false;
}

}  // namespace rova
