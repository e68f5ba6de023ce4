#pragma once
// What ALSA's configuration says about a PCM: its plugin type and, for a sound server's client,
// the server and the source it records from. Needs no device list; any thread.
#include <string>

namespace capturedevices {

// A PCM's definition in ALSA's configuration: its plugin type ("pulse", "hw", "file"), the
// "device" it names (a sound server's source, empty for most) and a sound server's address.
struct PcmDefinition {
    std::string type;
    std::string device;
    std::string server;
};

PcmDefinition DefinitionOf(const std::string& pcm);

// The sound server a PCM records through, the server's source it records from (empty: the
// server's default source) and, where the PCM names one, the server's address.
enum class SoundServer { None, PulseAudio, PipeWire };
struct ServerRoute {
    SoundServer server = SoundServer::None;
    std::string source;
    std::string address;  // empty: the one the server's own clients reach
};
ServerRoute RouteOf(const std::string& pcm);
ServerRoute RouteFrom(const PcmDefinition& definition);

}  // namespace capturedevices
