#pragma once
// Whether the sound card can play and record at the same time: the default playback and capture
// PCMs are opened together in 16-bit stereo at 44100 Hz. Main thread only.
#include <functional>

namespace rova {

enum class OutputOpen { Opened, Busy, Failed };

// -1: playback failed for another reason than being busy; 0: capture opens beside playback (or
// playback is busy elsewhere and capture opens); 1: capture does not open.
// `openInput` opens and closes the capture side and says whether it opened.
int FullDuplexVerdict(OutputOpen output, const std::function<bool()>& openInput);

// The probe on ALSA's default PCMs.
int FullDuplexProbe();

}  // namespace rova
