#include "platform/AlsaWaveIn.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace rova {

namespace {

constexpr unsigned kLatencyMicroseconds = 500000;
constexpr int kPollMilliseconds = 50;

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

}  // namespace

std::unique_ptr<AlsaWaveIn> AlsaWaveIn::Open(const std::string& pcmName, const TWaveFormat& format,
                                             MMRESULT& result) {
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (error < 0) {
        result = ResultOfAlsaError(error);
        return nullptr;
    }
    error = snd_pcm_set_params(pcm, format.BitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                               SND_PCM_ACCESS_RW_INTERLEAVED, format.Channels, format.SamplesPerSec, 1,
                               kLatencyMicroseconds);
    if (error < 0) {
        snd_pcm_close(pcm);
        result = error == -EINVAL ? WAVERR_BADFORMAT : ResultOfAlsaError(error);
        return nullptr;
    }
    result = MMSYSERR_NOERROR;
    return std::unique_ptr<AlsaWaveIn>(new AlsaWaveIn(pcm, format.BlockAlign));
}

AlsaWaveIn::~AlsaWaveIn() {
    snd_pcm_close(FPcm);
}

MMRESULT AlsaWaveIn::Start() {
    // After a Stop the PCM is prepared again, or cannot be; then starting it fails.
    const int error = snd_pcm_start(FPcm);
    return error < 0 ? ResultOfAlsaError(error) : MMSYSERR_NOERROR;
}

bool AlsaWaveIn::Fill(TWaveHeader& header, const std::function<bool()>& interrupted) {
    while (header.BufferLength - header.BytesRecorded >= FFrameBytes && !interrupted()) {
        snd_pcm_sframes_t frames = snd_pcm_readi(FPcm, header.Data + header.BytesRecorded,
                                                 (header.BufferLength - header.BytesRecorded) / FFrameBytes);
        if (frames == -EAGAIN) {
            // Nothing captured yet: wait a little, then ask `interrupted` again.
            const int ready = snd_pcm_wait(FPcm, kPollMilliseconds);
            if (ready >= 0) continue;
            frames = ready;
        }
        if (frames < 0) {
            // An overrun (the capture thread fell behind the device) loses that stretch; capture goes on.
            if (snd_pcm_recover(FPcm, static_cast<int>(frames), 1) < 0) return false;
            continue;
        }
        header.BytesRecorded += static_cast<uint32_t>(frames) * FFrameBytes;
    }
    return true;
}

void AlsaWaveIn::Stop() {
    snd_pcm_drop(FPcm);
    snd_pcm_prepare(FPcm);
}

}  // namespace rova
