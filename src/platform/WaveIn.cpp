#include "platform/WaveIn.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "capturedevices/CaptureDevices.h"
#include "platform/AlsaWaveIn.h"
#include "platform/ServerWaveIn.h"

namespace rova {

struct TWaveInDevice {
    std::unique_ptr<WaveInChannel> channel;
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

// A PCM of ALSA's plugin for a PulseAudio server is recorded from the server itself, as its own
// clients do: the plugin's way costs about twice the CPU. Where no server answers, ALSA opens the
// PCM, which may fall back to a sound card or report the error as before.
std::unique_ptr<WaveInChannel> OpenChannel(const std::string& pcm, const TWaveFormat& format, MMRESULT& result) {
    if (const auto route = capturedevices::RouteOf(pcm); route.server == capturedevices::SoundServer::PulseAudio) {
        if (auto server = ServerWaveIn::Connect(route.address)) {
            result = server->Open(route.source, format);
            if (result != MMSYSERR_NOERROR) return nullptr;
            return server;
        }
    }
    return AlsaWaveIn::Open(pcm, format, result);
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

void MarkFailed(TWaveInDevice* device) {
    std::lock_guard lock(device->mutex);
    device->failed = true;
}

// Capture thread: fills the queued buffers in order. When the last one comes back a channel that
// cannot keep capturing on its own is stopped, so what arrives until the next buffer is lost;
// the next buffer starts it again.
void CaptureLoop(TWaveInDevice* device) {
    bool starved = false;  // stopped for lack of buffers
    const auto interrupted = [device] { return MustReturnAtOnce(device); };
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
                device->channel->Stop();
                device->resetting = false;
                device->started = false;
                starved = false;
                device->changed.notify_all();
                continue;
            }
            header = device->queued.front();
        }
        if (starved && !MustReturnAtOnce(device)) {
            starved = false;
            if (device->channel->Start() != MMSYSERR_NOERROR) MarkFailed(device);
        }
        if (!MustReturnAtOnce(device) && !device->channel->Fill(*header, interrupted)) MarkFailed(device);
        {
            std::lock_guard lock(device->mutex);
            device->queued.pop_front();
            header->Flags = (header->Flags & ~WHDR_INQUEUE) | WHDR_DONE;
            starved = device->queued.empty() && !device->resetting && !device->failed &&
                      !device->channel->KeepsCapturingUnqueued();
        }
        if (starved) device->channel->Stop();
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
    MMRESULT result = MMSYSERR_NOERROR;
    std::unique_ptr<WaveInChannel> channel = OpenChannel(pcmName, format, result);
    if (!channel) return result;
    auto* opened = new TWaveInDevice;
    opened->channel = std::move(channel);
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
    if (const MMRESULT result = device->channel->Start(); result != MMSYSERR_NOERROR) return result;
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
    device->channel->Interrupt();
    device->changed.notify_all();
    device->changed.wait(lock, [&] { return !device->resetting; });
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInPause(HWAVEIN device, bool paused) {
    if (!device) return MMSYSERR_INVALHANDLE;
    device->channel->SetPaused(paused);
    return MMSYSERR_NOERROR;
}

uint64_t WaveInDroppedBytes(HWAVEIN device) {
    return device ? device->channel->DroppedBytes() : 0;
}

MMRESULT WaveInClose(HWAVEIN device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard lock(device->mutex);
        if (!device->queued.empty()) return WAVERR_STILLPLAYING;
        device->closing = true;
        device->channel->Interrupt();
        device->changed.notify_all();
    }
    device->thread.join();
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
