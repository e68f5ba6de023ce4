#include "Output.h"

#include "BassApi.h"
#include "Streams.h"

namespace rova::basslib {

namespace {

constexpr int kNoOutputDevice = 0;
constexpr int kDefaultDevice = -1;  // callers may ask for "the default" instead of 1
constexpr int kPlaybackDevice = 1;

bool ready = false;
bool noOutputReady = false;
snd_pcm_t* playback = nullptr;

}  // namespace

snd_pcm_t* PlaybackPcm() {
    return playback;
}
bool OutputReady() {
    return ready;
}

}  // namespace rova::basslib

extern "C" {

BOOL BASS_Init(int device, DWORD, DWORD, void*, void*) {
    using namespace rova::basslib;
    if (device == kDefaultDevice) device = kPlaybackDevice;
    if (device != kNoOutputDevice && device != kPlaybackDevice) return RovaBass_Fail(BASS_ERROR_DEVICE);
    // Each device is set up once; the input-line work sets up device 0 at start-up and the CD
    // player device 1 later, so the two live side by side.
    if (device == kNoOutputDevice ? noOutputReady : playback != nullptr)
        return RovaBass_Fail(BASS_ERROR_ALREADY);
    if (device == kNoOutputDevice) {
        noOutputReady = true;
    } else {
        // Non-blocking open, so a device held by another player fails at once instead of waiting.
        if (snd_pcm_open(&playback, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            playback = nullptr;
            return RovaBass_Fail(BASS_ERROR_DRIVER);
        }
        snd_pcm_nonblock(playback, 0);
    }
    ready = true;
    RovaBass_Succeed();
    return 1;
}

BOOL BASS_Free(void) {
    using namespace rova::basslib;
    if (!ready) return RovaBass_Fail(BASS_ERROR_INIT);
    FreeAllStreams();
    if (playback) snd_pcm_close(playback);
    playback = nullptr;
    noOutputReady = false;
    ready = false;
    RovaBass_Succeed();
    return 1;
}
}
