#pragma once
// The output set up by BASS_Init: device 0 has none, device 1 is ALSA's default playback PCM.
// Main thread only, like the entry points that change it.
#include <alsa/asoundlib.h>

namespace rova::basslib {

// The open playback PCM, or null when BASS_Init was not called or chose device 0.
snd_pcm_t* PlaybackPcm();
bool OutputReady();

}  // namespace rova::basslib
