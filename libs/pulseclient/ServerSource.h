#pragma once
// One source of the sound server as an input with lines: its ports ("Mikrofon", "Line-In") and its
// volume, read and set through the server. One thread at a time per object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pulseclient/PulseConnection.h"

namespace pulseclient {

struct SourcePort {
    std::string name;         // the server's name, e.g. "analog-input-mic"
    std::string description;  // for people, e.g. "Mikrofon"
};

struct SourceState {
    std::string name;
    std::string description;  // for people; a monitor is named after the output it records
    std::vector<SourcePort> ports;
    std::string activePort;
    int channels = 0;
    int percent = 0;  // the loudest channel, in % of the server's normal volume (can be above 100)
};

class ServerSource {
public:
    // `source`: the server's name of the source; empty: the server's default source.
    explicit ServerSource(std::string source);

    // False when no server answers.
    bool Connect();
    // The source as it is now; nothing when the server has no such source or is gone.
    std::optional<SourceState> Read();
    bool SelectPort(const std::string& port);
    // Every channel to `percent` (0 … 100) of the normal volume.
    bool SetPercent(int percent);

private:
    std::string FSource;
    PulseConnection FConnection;
};

// What people call the recording of an output: "Wiedergabe von Null Output".
std::string MonitorDescription(const std::string& sinkDescription);

// The description of the sink with this index (empty when there is none); with the connection's
// lock held.
std::string SinkDescription(PulseConnection& connection, uint32_t sink);

}  // namespace pulseclient
