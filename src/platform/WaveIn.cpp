#include "platform/WaveIn.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "capturedevices/CaptureDevices.h"

namespace rova {

struct TWaveInDevice {
    snd_pcm_t* pcm = nullptr;
    TWaveFormat format;
    TWaveInCallback callback = nullptr;
    uintptr_t instance = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<TWaveHeader*> queued;  // added and not yet returned, oldest first
    bool started = false;
    bool resetting = false;
    bool closing = false;
    bool failed = false;
    std::thread thread;
};

namespace {

constexpr unsigned kLatencyMicroseconds = 500000;
constexpr int kPollMilliseconds = 50;

bool PcmOfDevice(int deviceId, std::string& pcm, std::string* name) {
    if (deviceId == WAVE_MAPPER) {
        pcm = "default";
        if (name) *name = "Standard-Aufnahmegerät";
        return true;
    }
    const auto devices = capturedevices::ListCaptureDevices();
    if (deviceId < 0 || deviceId >= static_cast<int>(devices.size())) return false;
    pcm = devices[deviceId].pcm;
    if (name) *name = devices[deviceId].name;
    return true;
}

MMRESULT ResultOfAlsaError(int error) {
    switch (-error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return MMSYSERR_BADDEVICEID;
        case EBUSY:
        case EAGAIN:
            return MMSYSERR_ALLOCATED;
        case ENOMEM:
            return MMSYSERR_NOMEM;
        case EINVAL:
            return WAVERR_BADFORMAT;
        default:
            return MMSYSERR_ERROR;
    }
}

bool ValidFormat(const TWaveFormat& format) {
    return format.FormatTag == WAVE_FORMAT_PCM && (format.BitsPerSample == 8 || format.BitsPerSample == 16) &&
           (format.Channels == 1 || format.Channels == 2) && format.SamplesPerSec > 0 &&
           format.BlockAlign == format.Channels * format.BitsPerSample / 8;
}

// True when the buffer at hand has to go back without more reading.
bool MustReturnAtOnce(TWaveInDevice* device) {
    std::lock_guard lock(device->mutex);
    return device->resetting || device->closing || device->failed;
}

// Capture thread: reads into the buffer until it is full, the device is reset or has failed.
void FillBuffer(TWaveInDevice* device, TWaveHeader* header) {
    const uint32_t frameBytes = device->format.BlockAlign;
    while (header->BufferLength - header->BytesRecorded >= frameBytes && !MustReturnAtOnce(device)) {
        snd_pcm_sframes_t frames = snd_pcm_readi(device->pcm, header->Data + header->BytesRecorded,
                                                 (header->BufferLength - header->BytesRecorded) / frameBytes);
        if (frames == -EAGAIN) {
            // Nothing captured yet: wait a little, then look at reset and close again.
            const int ready = snd_pcm_wait(device->pcm, kPollMilliseconds);
            if (ready >= 0) continue;
            frames = ready;
        }
        if (frames < 0) {
            // An overrun (this thread fell behind the device) loses that stretch; capture goes on.
            if (snd_pcm_recover(device->pcm, static_cast<int>(frames), 1) < 0) {
                std::lock_guard lock(device->mutex);
                device->failed = true;
            }
            continue;
        }
        header->BytesRecorded += static_cast<uint32_t>(frames) * frameBytes;
    }
}

// Capture thread: starts the device again after it was stopped for lack of buffers. False when
// it cannot be started; the device has then failed.
bool Restart(TWaveInDevice* device) {
    if (snd_pcm_prepare(device->pcm) >= 0 && snd_pcm_start(device->pcm) >= 0) return true;
    std::lock_guard lock(device->mutex);
    device->failed = true;
    return false;
}

// Capture thread: fills the queued buffers in order. When the last one comes back the device is
// stopped, so what arrives until the next buffer is lost, also where a sound server would keep
// it for us; the next buffer starts the device again.
void CaptureLoop(TWaveInDevice* device) {
    bool starved = false;  // stopped for lack of buffers
    for (;;) {
        TWaveHeader* header = nullptr;
        {
            std::unique_lock lock(device->mutex);
            device->changed.wait(lock, [&] {
                return device->closing || device->resetting ||
                       (!device->queued.empty() && (device->started || device->failed));
            });
            if (device->closing) return;
            if (device->queued.empty()) {
                // Reset: every buffer is back; stop the device until the next start.
                snd_pcm_drop(device->pcm);
                snd_pcm_prepare(device->pcm);
                device->resetting = false;
                device->started = false;
                starved = false;
                device->changed.notify_all();
                continue;
            }
            header = device->queued.front();
        }
        if (starved && !MustReturnAtOnce(device)) starved = !Restart(device);
        FillBuffer(device, header);
        {
            std::lock_guard lock(device->mutex);
            device->queued.pop_front();
            header->Flags = (header->Flags & ~WHDR_INQUEUE) | WHDR_DONE;
            starved = device->queued.empty() && !device->resetting && !device->failed;
        }
        if (starved) snd_pcm_drop(device->pcm);
        device->callback(device, WIM_DATA, device->instance, reinterpret_cast<uintptr_t>(header), 0);
    }
}

}  // namespace

int WaveInDeviceCount() {
    return static_cast<int>(capturedevices::ListCaptureDevices().size());
}

WaveDeviceCounts CountWaveDevices() {
    const capturedevices::DeviceCounts counts = capturedevices::CountDevices();
    return {counts.capture, counts.playback};
}

WaveDeviceListHold::WaveDeviceListHold() {
    capturedevices::HoldDeviceList();
}

WaveDeviceListHold::~WaveDeviceListHold() {
    capturedevices::ReleaseDeviceList();
}

bool WaveInDeviceName(int device, std::string& name) {
    std::string pcm;
    return PcmOfDevice(device, pcm, &name);
}

bool WaveInDevicePcm(int device, std::string& pcm) {
    return PcmOfDevice(device, pcm, nullptr);
}

std::vector<std::string> WaveInDeviceNames() {
    std::vector<std::string> names;
    for (auto& device : capturedevices::ListCaptureDevices()) names.push_back(std::move(device.name));
    return names;
}

MMRESULT WaveInOpen(HWAVEIN* device, int deviceId, const TWaveFormat& format, TWaveInCallback callback,
                    uintptr_t instance) {
    if (!device || !callback) return MMSYSERR_INVALPARAM;
    if (!ValidFormat(format)) return WAVERR_BADFORMAT;
    std::string pcmName;
    if (!PcmOfDevice(deviceId, pcmName, nullptr)) return MMSYSERR_BADDEVICEID;
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (error < 0) return ResultOfAlsaError(error);
    error = snd_pcm_set_params(pcm, format.BitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                               SND_PCM_ACCESS_RW_INTERLEAVED, format.Channels, format.SamplesPerSec, 1,
                               kLatencyMicroseconds);
    if (error < 0) {
        snd_pcm_close(pcm);
        return error == -EINVAL ? WAVERR_BADFORMAT : ResultOfAlsaError(error);
    }
    auto* opened = new TWaveInDevice;
    opened->pcm = pcm;
    opened->format = format;
    opened->callback = callback;
    opened->instance = instance;
    opened->thread = std::thread(CaptureLoop, opened);
    *device = opened;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInStart(HWAVEIN device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    std::lock_guard lock(device->mutex);
    if (device->started) return MMSYSERR_NOERROR;
    const int error = snd_pcm_start(device->pcm);
    if (error < 0) return ResultOfAlsaError(error);
    device->started = true;
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInPrepareHeader(HWAVEIN device, TWaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || !header->Data) return MMSYSERR_INVALPARAM;
    header->Flags = WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInUnprepareHeader(HWAVEIN device, TWaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    if (header->Flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->Flags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInAddBuffer(HWAVEIN device, TWaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || !header->Data) return MMSYSERR_INVALPARAM;
    std::lock_guard lock(device->mutex);
    if (!(header->Flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    header->Flags = (header->Flags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->BytesRecorded = 0;
    header->Next = nullptr;
    device->queued.push_back(header);
    device->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInReset(HWAVEIN device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    std::unique_lock lock(device->mutex);
    device->resetting = true;
    device->changed.notify_all();
    device->changed.wait(lock, [&] { return !device->resetting; });
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInClose(HWAVEIN device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        if (!device->queued.empty()) return WAVERR_STILLPLAYING;
        device->closing = true;
        device->changed.notify_all();
    }
    device->thread.join();
    snd_pcm_close(device->pcm);
    delete device;
    return MMSYSERR_NOERROR;
}

std::string WaveInErrorText(MMRESULT result) {
    switch (result) {
        case MMSYSERR_NOERROR:
            return "Kein Fehler.";
        case MMSYSERR_BADDEVICEID:
            return "Das Gerät ist nicht vorhanden.";
        case MMSYSERR_ALLOCATED:
            return "Das Gerät wird schon von einem anderen Programm benutzt.";
        case MMSYSERR_NOMEM:
            return "Nicht genügend Speicher.";
        case WAVERR_BADFORMAT:
            return "Das Gerät unterstützt dieses Aufnahmeformat nicht.";
        default:
            return "Das Gerät meldet einen Fehler (" + std::to_string(result) + ").";
    }
}

}  // namespace rova
