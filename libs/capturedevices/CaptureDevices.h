#pragma once
// The ALSA PCMs a person can record from: the system default first, then one entry per sound card
// device that can capture, then other PCMs that open for capture and are sources of their own
// (files, network); converters over another PCM (rate, upmix, speex, …), playback-only PCMs and
// PCMs that do not open are left out. Device number N means the same PCM everywhere that uses
// this list, so the wave-in layer and the BASS library agree on it. Any thread; each call asks
// ALSA afresh, unless a hold on the list is in force.
#include <string>
#include <vector>

namespace capturedevices {

struct CaptureDevice {
    std::string pcm;   // what snd_pcm_open takes ("default", "plughw:CARD=PCH,DEV=0", "rova_tone")
    std::string name;  // for people: "Standard (PulseAudio)", "HDA Intel PCH: ALC892 Analog"
};

std::vector<CaptureDevice> ListCaptureDevices();

// Between HoldDeviceList and its matching ReleaseDeviceList the list is built once and every
// listing returns that one: for a burst of work that asks several times within moments (the
// program's start), since each listing opens every candidate PCM. Holds nest; any thread.
void HoldDeviceList();
void ReleaseDeviceList();

struct DeviceCounts {
    int capture = 0;   // the entries of ListCaptureDevices
    int playback = 0;  // PCM hints that can play (`null` left out)
};

DeviceCounts CountDevices();

// The sound server a PCM records through, the server's source it records from (empty: the
// server's default source) and, where the PCM names one, the server's address.
enum class SoundServer { None, PulseAudio, PipeWire };
struct ServerRoute {
    SoundServer server = SoundServer::None;
    std::string source;
    std::string address;  // empty: the one the server's own clients reach
};
ServerRoute RouteOf(const std::string& pcm);


// What the list is chosen from: one PCM hint that can capture, as found on the system.
struct Candidate {
    std::string pcm;
    std::string description;  // the hint's, its lines joined by ", "
    int card = -1;            // sound card and device behind it; -1: none (a plugin)
    int device = -1;
    std::string cardDevice;   // "HDA Intel PCH: ALC892 Analog" for a card's device
    SoundServer server = SoundServer::None;
    bool converter = false;   // only converts another PCM's data
};

// The list from the candidates in the system's hint order.
std::vector<CaptureDevice> ChooseCaptureDevices(const std::vector<Candidate>& candidates);

}  // namespace capturedevices
