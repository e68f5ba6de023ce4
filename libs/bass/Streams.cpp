#include "Streams.h"

#include <vector>

#include "Output.h"

namespace rova::basslib {

namespace {

constexpr unsigned kLatencyMicroseconds = 200000;
constexpr DWORD kChunkBytes = 4 * 2352;  // a few CD frames: short enough for a quick stop

UserStream* playing = nullptr;  // main thread only

}  // namespace

UserStream::UserStream(DWORD freq, DWORD channels, ROVASTREAMREAD read, ROVASTREAMRELEASE release, void* user)
    : FFrequency(freq), FChannels(channels), FRead(read), FRelease(release), FUser(user) {}

UserStream::~UserStream() {
    Stop();
    if (FRelease) FRelease(FUser);
}

bool UserStream::Play(snd_pcm_t* pcm) {
    if (playing == this && FPump.joinable()) return true;
    if (playing) playing->Stop();
    Stop();
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, FChannels, FFrequency,
                           1, kLatencyMicroseconds) < 0) {
        RovaBass_Fail(BASS_ERROR_DEVICE);
        return false;
    }
    FPcm = pcm;
    FStopping = false;
    playing = this;
    FPump = std::thread(&UserStream::Pump, this);
    return true;
}

void UserStream::Stop() {
    if (!FPump.joinable()) return;
    FStopping = true;
    FPump.join();
    snd_pcm_drop(FPcm);
    if (playing == this) playing = nullptr;
}

void UserStream::Pump() {
    const DWORD frameBytes = 2 * FChannels;
    std::vector<char> chunk(kChunkBytes);
    while (!FStopping) {
        const DWORD got = FRead(chunk.data(), kChunkBytes, FUser);
        if (got == 0) {
            snd_pcm_drain(FPcm);
            return;
        }
        const char* data = chunk.data();
        snd_pcm_uframes_t frames = got / frameBytes;
        while (frames > 0 && !FStopping) {
            const snd_pcm_sframes_t written = snd_pcm_writei(FPcm, data, frames);
            if (written < 0) {
                if (snd_pcm_recover(FPcm, static_cast<int>(written), 1) < 0) return;
                continue;
            }
            frames -= static_cast<snd_pcm_uframes_t>(written);
            data += written * frameBytes;
        }
    }
}

void FreeAllStreams() {
    for (const DWORD handle : HandlesOf<UserStream>()) RemoveChannel(handle);
}

}  // namespace rova::basslib

extern "C" {

HSTREAM RovaBass_CreateStream(DWORD freq, DWORD channels, ROVASTREAMREAD read, ROVASTREAMRELEASE release,
                              void* user) {
    using namespace rova::basslib;
    if (!OutputReady()) {
        if (release) release(user);
        return RovaBass_Fail(BASS_ERROR_INIT);
    }
    const DWORD handle = AddChannel(std::make_shared<UserStream>(freq, channels, read, release, user));
    RovaBass_Succeed();
    return handle;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD) {
    using namespace rova::basslib;
    const auto stream = std::dynamic_pointer_cast<UserStream>(FindChannel(handle));
    if (!stream) return RovaBass_Fail(BASS_ERROR_HANDLE);
    if (!PlaybackPcm()) return RovaBass_Fail(BASS_ERROR_START);
    if (!stream->Play(PlaybackPcm())) return 0;
    RovaBass_Succeed();
    return 1;
}

BOOL BASS_StreamFree(HSTREAM handle) {
    using namespace rova::basslib;
    if (!std::dynamic_pointer_cast<UserStream>(FindChannel(handle))) return RovaBass_Fail(BASS_ERROR_HANDLE);
    RemoveChannel(handle);
    RovaBass_Succeed();
    return 1;
}
}
