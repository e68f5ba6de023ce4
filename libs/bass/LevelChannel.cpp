#include "LevelChannel.h"

#include <chrono>
#include <memory>
#include <vector>

#include "RecordDevice.h"
#include "capturedevices/BlockLevel.h"

namespace rova::basslib {

namespace {

constexpr snd_pcm_uframes_t kBlockFrames = 1024;  // about 23 ms at 44.1 kHz
constexpr unsigned kLatencyMicroseconds = 100000;

}  // namespace

RecordChannel::RecordChannel(snd_pcm_t* pcm, unsigned channels, unsigned rate, RECORDPROC proc, void* user)
    : FPcm(pcm), FChannels(channels), FRate(rate), FProc(proc), FUser(user) {}

RecordChannel::~RecordChannel() {
    Stop();
    snd_pcm_close(FPcm);
}

void RecordChannel::Start(HRECORD handle) {
    FThread = std::thread(&RecordChannel::Capture, this, handle);
}

void RecordChannel::Stop() {
    FStopping = true;
    if (FThread.joinable()) FThread.join();
    FLevel = 0;
}

DWORD RecordChannel::Level() const {
    return FLevel;
}

void RecordChannel::Capture(HRECORD handle) {
    std::vector<int16_t> block(kBlockFrames * FChannels);
    const auto started = std::chrono::steady_clock::now();
    uint64_t framesRead = 0;
    while (!FStopping) {
        const snd_pcm_sframes_t got = snd_pcm_readi(FPcm, block.data(), kBlockFrames);
        if (got < 0) {
            if (snd_pcm_recover(FPcm, static_cast<int>(got), 1) < 0) break;
            continue;
        }
        FLevel =
            capturedevices::BlockLevel(block.data(), static_cast<size_t>(got) * 2 * FChannels, FChannels, 16);
        if (FProc && !FProc(handle, block.data(), static_cast<DWORD>(got * 2 * FChannels), FUser)) break;
        // A sound card paces the reads itself; a device that delivers faster than real time (a file)
        // is held back, so the level follows the signal as it would be heard.
        framesRead += static_cast<uint64_t>(got);
        std::this_thread::sleep_until(started + std::chrono::microseconds(framesRead * 1000000 / FRate));
    }
    FLevel = 0;
}

}  // namespace rova::basslib

extern "C" HRECORD BASS_RecordStart(DWORD freq, DWORD, RECORDPROC proc, void* user) {
    using namespace rova::basslib;
    const std::string device = RecordPcm();
    if (device.empty()) return RovaBass_Fail(BASS_ERROR_INIT);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, 0) < 0)
        return RovaBass_Fail(BASS_ERROR_DRIVER);
    unsigned channels = 2;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, freq, 1,
                           kLatencyMicroseconds) < 0) {
        channels = 1;  // a mono input: both sides show its level
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, freq, 1,
                               kLatencyMicroseconds) < 0) {
            snd_pcm_close(pcm);
            return RovaBass_Fail(BASS_ERROR_DEVICE);
        }
    }
    auto channel = std::make_shared<RecordChannel>(pcm, channels, freq, proc, user);
    const HRECORD handle = AddChannel(channel);
    channel->Start(handle);
    RovaBass_Succeed();
    return handle;
}
