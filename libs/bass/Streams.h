#pragma once
// Streams fed by a read callback (the CD add-on's tracks) and their playback on the output PCM.
// One stream plays at a time: playing another stops the first. Its pump runs on a thread.
#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>

#include "Channels.h"

namespace rova::basslib {

class UserStream : public Channel {
public:
    UserStream(DWORD freq, DWORD channels, ROVASTREAMREAD read, ROVASTREAMRELEASE release, void* user);
    ~UserStream() override;  // stops, then hands the source back through `release`

    // Starts (or keeps) playing on `pcm`; false with the error code set.
    bool Play(snd_pcm_t* pcm);
    void Stop() override;

private:
    void Pump();

    const DWORD FFrequency;
    const DWORD FChannels;
    const ROVASTREAMREAD FRead;
    const ROVASTREAMRELEASE FRelease;
    void* const FUser;
    snd_pcm_t* FPcm = nullptr;
    std::thread FPump;
    std::atomic<bool> FStopping{false};
};

// BASS_Free: every stream goes.
void FreeAllStreams();

}  // namespace rova::basslib
