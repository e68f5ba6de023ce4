/*
 * Reads and changes the port and volume of one server source through blocking calls on its own
 * connection. Each request passes a small struct on the caller's stack to a callback, which fills
 * it on the event thread and signals; Await keeps the struct alive until the operation has ended.
 * Connect must succeed first, otherwise the calls report failure without asking the server.
 */
#include "pulseclient/ServerSource.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pulseclient/PulseLibrary.h"

namespace pulseclient {

namespace {

// The server resolves this name at each request, so the object follows a change of the default
// source.
constexpr const char* kDefaultSource = "@DEFAULT_SOURCE@";

// What TakeSource hands back to Read; state stays empty when the server knows no such source.
struct Reading {
    pa_threaded_mainloop* loop;
    std::optional<SourceState> state;
    uint32_t monitorOf = PA_INVALID_INDEX;
};

// Called once for the source found and once more with end set, or only with end set (negative) on
// an error. The strings are copied because info is valid only during the call.
void TakeSource(pa_context*, const pa_source_info* info, int end, void* data) {
    auto* reading = static_cast<Reading*>(data);
    if (end || !info) {
        PulseConnection::Signal(reading->loop);
        return;
    }
    SourceState state;
    state.name = info->name;
    state.description = info->description ? info->description : info->name;
    for (uint32_t i = 0; i < info->n_ports; ++i) {
        const pa_source_port_info* port = info->ports[i];
        state.ports.push_back({port->name, port->description ? port->description : port->name});
    }
    if (info->active_port) state.activePort = info->active_port->name;
    state.channels = info->volume.channels;
    // The loudest channel counts, with PA_VOLUME_NORM as 100: 32768 of 65536 gives 50. A source
    // amplified beyond the norm reads above 100.
    state.percent = static_cast<int>(std::lround(100.0 * Pulse().pa_cvolume_max(&info->volume) / PA_VOLUME_NORM));
    reading->state = std::move(state);
    reading->monitorOf = info->monitor_of_sink;
}

struct Outcome {
    pa_threaded_mainloop* loop;
    bool success = false;
};

void TakeOutcome(pa_context*, int success, void* data) {
    auto* outcome = static_cast<Outcome*>(data);
    outcome->success = success != 0;
    PulseConnection::Signal(outcome->loop);
}

// A stream without a named source records from the one PULSE_SOURCE names, else from the server's
// default source; so does this object.
std::string SourceForStreams(std::string source) {
    if (!source.empty()) return source;
    const char* fromEnvironment = std::getenv("PULSE_SOURCE");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : kDefaultSource;
}

}  // namespace

std::string MonitorDescription(const std::string& sinkDescription) {
    return "Wiedergabe von " + sinkDescription;
}

// The caller holds the connection's lock, as Await requires. Empty when the sink is not found or
// the request fails.
std::string SinkDescription(PulseConnection& connection, uint32_t sink) {
    struct Found {
        pa_threaded_mainloop* loop;
        std::string description;
    } found{connection.Loop(), {}};
    connection.Await(Pulse().pa_context_get_sink_info_by_index(
        connection.Context(), sink,
        [](pa_context*, const pa_sink_info* info, int end, void* data) {
            auto* into = static_cast<Found*>(data);
            if (!end && info) into->description = info->description ? info->description : info->name;
            // Only the closing call signals: the operation is still running when the entry itself
            // arrives.
            if (end) PulseConnection::Signal(into->loop);
        },
        &found));
    return found.description;
}

ServerSource::ServerSource(std::string source) : FSource(SourceForStreams(std::move(source))) {}

bool ServerSource::Connect() {
    return FConnection.Connect();
}

std::optional<SourceState> ServerSource::Read() {
    if (!FConnection.Connected()) return std::nullopt;
    PulseConnection::Lock lock(FConnection);
    Reading reading{FConnection.Loop(), std::nullopt};
    FConnection.Await(
        Pulse().pa_context_get_source_info_by_name(FConnection.Context(), FSource.c_str(), TakeSource, &reading));
    // A monitor source is described by the sink it records, which takes a second request under the
    // same lock; if that fails, the source's own description stays.
    if (reading.state && reading.monitorOf != PA_INVALID_INDEX) {
        if (const std::string sink = SinkDescription(FConnection, reading.monitorOf); !sink.empty())
            reading.state->description = MonitorDescription(sink);
    }
    return reading.state;
}

bool ServerSource::SelectPort(const std::string& port) {
    if (!FConnection.Connected()) return false;
    PulseConnection::Lock lock(FConnection);
    Outcome outcome{FConnection.Loop()};
    FConnection.Await(Pulse().pa_context_set_source_port_by_name(FConnection.Context(), FSource.c_str(), port.c_str(),
                                                         TakeOutcome, &outcome));
    // Stays false when the request could not be made, because TakeOutcome then never runs.
    return outcome.success;
}

bool ServerSource::SetPercent(int percent) {
    // Read takes and releases the lock itself, so it runs before the lock is taken below. It
    // supplies the channel count the volume needs and the source's real name.
    const std::optional<SourceState> state = Read();
    if (!state || state->channels == 0) return false;
    pa_cvolume volume;
    // 50 percent becomes 32768 of 65536, the same for all channels, so a difference in balance
    // between them is lost. Values outside 0 to 100 are clamped, so this never amplifies beyond
    // the norm.
    const auto value =
        static_cast<pa_volume_t>(std::lround(std::clamp(percent, 0, 100) / 100.0 * PA_VOLUME_NORM));
    Pulse().pa_cvolume_set(&volume, state->channels, value);
    PulseConnection::Lock lock(FConnection);
    Outcome outcome{FConnection.Loop()};
    // Addressed by the name just read and not by FSource, so the volume reaches the source whose
    // channels were counted even if the default changes in between.
    FConnection.Await(Pulse().pa_context_set_source_volume_by_name(FConnection.Context(), state->name.c_str(), &volume,
                                                           TakeOutcome, &outcome));
    return outcome.success;
}

}  // namespace pulseclient
