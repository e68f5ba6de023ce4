#pragma once
// Wave-in data straight from a PulseAudio server's source (PipeWire's server answers too), the
// way the server's own recording clients take it, instead of through ALSA's plugin for it. The
// stream goes on into its ring while no buffer is queued, so a reader that stalls for seconds
// loses nothing.
#include <memory>
#include <string>

#include "platform/WaveInChannel.h"
#include "pulseclient/PulseConnection.h"
#include "pulseclient/RecordStream.h"

namespace rova {

class ServerWaveIn : public WaveInChannel {
public:
    // A connection to the server at `address` (empty: the one its clients reach); null when no
    // server answers.
    static std::unique_ptr<ServerWaveIn> Connect(const std::string& address);
    // Opens a stream from `source` (empty: the server's default) in `format`.
    MMRESULT Open(const std::string& source, const TWaveFormat& format);

    MMRESULT Start() override;
    bool Fill(TWaveHeader& header, const std::function<bool()>& interrupted) override;
    void Stop() override;
    void Interrupt() override;
    bool KeepsCapturingUnqueued() const override { return true; }
    void SetPaused(bool paused) override;
    uint64_t DroppedBytes() const override;

private:
    ServerWaveIn() = default;

    pulseclient::PulseConnection FConnection;
    pulseclient::RecordStream FStream{FConnection};  // ends before the connection
    unsigned FFrameBytes = 1;
};

}  // namespace rova
