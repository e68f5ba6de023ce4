#include "platform/FullDuplex.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace rova {

namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyMicroseconds = 100000;

// Opens `stream` of the default PCM with the probe's format; 0 or the negative ALSA error.
int OpenDefault(snd_pcm_stream_t stream, snd_pcm_t** pcm) {
    int error = snd_pcm_open(pcm, "default", stream, SND_PCM_NONBLOCK);
    if (error < 0) return error;
    error = snd_pcm_set_params(*pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kChannels, kRate,
                               1, kLatencyMicroseconds);
    if (error < 0) {
        snd_pcm_close(*pcm);
        *pcm = nullptr;
    }
    return error;
}

bool InputOpens() {
    snd_pcm_t* capture = nullptr;
    if (OpenDefault(SND_PCM_STREAM_CAPTURE, &capture) < 0) return false;
    snd_pcm_close(capture);
    return true;
}

}  // namespace

int FullDuplexVerdict(OutputOpen output, const std::function<bool()>& openInput) {
    switch (output) {
        case OutputOpen::Opened:
        case OutputOpen::Busy:
            return openInput() ? 0 : 1;
        case OutputOpen::Failed:
            break;
    }
    return -1;
}

int FullDuplexProbe() {
    snd_pcm_t* playback = nullptr;
    const int error = OpenDefault(SND_PCM_STREAM_PLAYBACK, &playback);
    const OutputOpen output = error == 0        ? OutputOpen::Opened
                              : error == -EBUSY ? OutputOpen::Busy
                                                : OutputOpen::Failed;
    // The capture side is tried while playback is still open: that is the question.
    const int result = FullDuplexVerdict(output, InputOpens);
    if (playback) snd_pcm_close(playback);
    return result;
}

}  // namespace rova
