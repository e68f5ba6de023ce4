#pragma once
// Wave-in capture shaped like the multimedia calls the capture source makes, over ALSA PCM
// capture; a PCM of ALSA's PulseAudio plugin is recorded from that server directly. Device N is
// the N-th capture PCM of capturedevices::ListCaptureDevices().
// Buffers are filled one after the other in the order they were added; the callback runs on the
// device's own capture thread once per filled buffer and must only hand the buffer on. While no
// buffer is queued a sound server's device goes on capturing into a reserve of some seconds that
// the next buffers are filled from; any other device captures nothing meanwhile: what it receives
// then is lost.
#include <cstdint>
#include <string>
#include <vector>

namespace rova {

using MMRESULT = unsigned;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr int WAVE_MAPPER = -1;  // ALSA's "default" PCM
constexpr unsigned WIM_DATA = 0x3C0;
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_INQUEUE = 0x10;

struct TWaveFormat {
    uint16_t FormatTag = WAVE_FORMAT_PCM;
    uint16_t Channels = 2;
    uint32_t SamplesPerSec = 44100;
    uint32_t AvgBytesPerSec = 176400;
    uint16_t BlockAlign = 4;
    uint16_t BitsPerSample = 16;
};

// A capture buffer; the caller owns it and its data, and keeps both alive until it comes back.
struct TWaveHeader {
    char* Data = nullptr;
    uint32_t BufferLength = 0;
    uint32_t BytesRecorded = 0;
    uintptr_t User = 0;
    uint32_t Flags = 0;
    uint32_t Loops = 0;
    TWaveHeader* Next = nullptr;
    uintptr_t Reserved = 0;
};

struct TWaveInDevice;
using HWAVEIN = TWaveInDevice*;
// message WIM_DATA: param1 is the filled TWaveHeader*. A buffer that comes back with
// BytesRecorded 0 outside a reset means the device has failed.
using TWaveInCallback = void (*)(HWAVEIN device, unsigned message, uintptr_t instance, uintptr_t param1,
                                 uintptr_t param2);

// Counts and names as ALSA reports them now.
int WaveInDeviceCount();
struct WaveDeviceCounts {
    int waveIn = 0;
    int waveOut = 0;
};
// Both counts from one look at the system.
WaveDeviceCounts CountWaveDevices();

// For as long as one lives, the counts and names above come from one listing of the devices,
// made at the first question: for a burst of questions within moments, like the program's start.
class WaveDeviceListHold {
public:
    WaveDeviceListHold();
    ~WaveDeviceListHold();
    WaveDeviceListHold(const WaveDeviceListHold&) = delete;
    WaveDeviceListHold& operator=(const WaveDeviceListHold&) = delete;
};
// Product name of a capture device (WAVE_MAPPER included); false when there is no such device.
bool WaveInDeviceName(int device, std::string& name);
// The ALSA PCM a capture device opens (WAVE_MAPPER included); false when there is no such device.
bool WaveInDevicePcm(int device, std::string& pcm);
// The names of all capture devices, device N at index N, from one look at the system (asking
// for each name in turn scans the sound cards once per name).
std::vector<std::string> WaveInDeviceNames();

MMRESULT WaveInOpen(HWAVEIN* device, int deviceId, const TWaveFormat& format, TWaveInCallback callback,
                    uintptr_t instance);
MMRESULT WaveInStart(HWAVEIN device);
MMRESULT WaveInPrepareHeader(HWAVEIN device, TWaveHeader* header);
MMRESULT WaveInUnprepareHeader(HWAVEIN device, TWaveHeader* header);
MMRESULT WaveInAddBuffer(HWAVEIN device, TWaveHeader* header);
// Stops capturing and returns every queued buffer (the one being filled with what it holds).
MMRESULT WaveInReset(HWAVEIN device);
// For a pause of the recording: a device that captures while no buffer is queued holds capture
// from `paused` true to false (what it took in before is still handed out); any other device
// stops by itself once its queued buffers are full. From the thread that adds the buffers.
MMRESULT WaveInPause(HWAVEIN device, bool paused);
// The bytes the device captured since it was opened and had to drop because no buffer came in
// time; from the thread that adds the buffers.
uint64_t WaveInDroppedBytes(HWAVEIN device);
// Fails with WAVERR_STILLPLAYING while buffers are queued.
MMRESULT WaveInClose(HWAVEIN device);

// What a result means, in German, for messages to the user.
std::string WaveInErrorText(MMRESULT result);

}  // namespace rova
