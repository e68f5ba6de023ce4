#pragma once
// The system's wave playback volume: the "Master" (else "PCM") playback control of ALSA's default
// mixer, scaled to 0 … 255. The mixer stays open between calls and follows changes made elsewhere;
// one that fails (its sound server ended, its card went away) is opened anew. Main thread only.
namespace rova {

// The current volume, or -1 when the default device has no playback volume control.
int WaveVolume();
// Sets the volume (clamped to 0 … 255) and the balance (0 left … 50 centre … 100 right);
// does nothing without a control.
void SetWaveVolume(int volume, int balance);

}  // namespace rova
