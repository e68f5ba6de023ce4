#pragma once
// The ALSA PCMs that can capture, from the name hints, in ALSA's own hint order (`null` left
// out). Device number N means the same PCM everywhere that uses this list, so the wave-in
// layer and the BASS library agree on it. Any thread; each call asks ALSA afresh.
#include <string>
#include <vector>

namespace capturedevices {

struct CaptureDevice {
    std::string pcm;   // what snd_pcm_open takes ("default", "hw:CARD=PCH,DEV=0", "rova_tone")
    std::string name;  // for people: the hint's description, its lines joined by ", "
};

std::vector<CaptureDevice> ListCaptureDevices();

struct DeviceCounts {
    int capture = 0;
    int playback = 0;
};

// Number of PCMs that can capture and of those that can play (the same hints, `null` left out),
// from one look at the system.
DeviceCounts CountDevices();

}  // namespace capturedevices
