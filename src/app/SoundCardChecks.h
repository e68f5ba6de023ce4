#pragma once
// The two checks before any window: a sound card that can play, and one that can record.
#include <QString>

namespace rova {

struct SoundDeviceCounts {
    int waveOut = 0;
    int waveIn = 0;
};

SoundDeviceCounts CurrentSoundDeviceCounts();

// The message that ends the program, or empty when both kinds of device exist.
QString SoundCardProblem(const SoundDeviceCounts& counts);

}  // namespace rova
