#pragma once
// libpulse, opened at its first use rather than linked: a program that never talks to the sound
// server (a rip, the help text) does not map it and the twenty libraries it brings along.
#include <pulse/pulseaudio.h>

namespace pulseclient {

#define ROVA_PULSE_FUNCTIONS(X)                                                                          \
    X(pa_context_connect) X(pa_context_disconnect) X(pa_context_errno) X(pa_context_get_sink_info_by_index) \
    X(pa_context_get_source_info_by_name) X(pa_context_get_source_info_list) X(pa_context_get_state)      \
    X(pa_context_new) X(pa_context_set_source_port_by_name) X(pa_context_set_source_volume_by_name)       \
    X(pa_context_set_state_callback) X(pa_context_unref) X(pa_cvolume_max) X(pa_cvolume_set)             \
    X(pa_operation_get_state) X(pa_operation_unref) X(pa_sample_spec_valid) X(pa_stream_connect_record)  \
    X(pa_stream_cork) X(pa_stream_disconnect) X(pa_stream_drop) X(pa_stream_flush) X(pa_stream_get_state) \
    X(pa_stream_new) X(pa_stream_peek) X(pa_stream_set_read_callback) X(pa_stream_set_state_callback)    \
    X(pa_stream_unref) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_get_api)                      \
    X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_signal)              \
    X(pa_threaded_mainloop_start) X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_unlock)            \
    X(pa_threaded_mainloop_wait) X(pa_usec_to_bytes)

struct PulseFunctions {
#define ROVA_PULSE_ENTRY(name) decltype(&::name) name = nullptr;
    ROVA_PULSE_FUNCTIONS(ROVA_PULSE_ENTRY)
#undef ROVA_PULSE_ENTRY
};

// Loads libpulse.so.0 once (any thread); false when it is missing or lacks an entry point.
bool PulseLoaded();
// The entry points; only once PulseLoaded() said true (a connection made is proof of it).
const PulseFunctions& Pulse();

}  // namespace pulseclient
