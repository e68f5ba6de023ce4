#pragma once
// A private PulseAudio daemon for one test: started in a runtime folder of its own with a null
// sink, reachable through PULSE_SERVER (set for this process and the programs it starts), ended
// and reaped by the destructor. Create it before the first PulseAudio call; one at a time.
#include <memory>
#include <string>

#include "support/ChildProcess.h"
#include "support/TestTools.h"

namespace rova::test {

class PulseFixture {
public:
    PulseFixture();
    ~PulseFixture();
    PulseFixture(const PulseFixture&) = delete;
    PulseFixture& operator=(const PulseFixture&) = delete;

    // False when the daemon did not come up; Log() then says why.
    bool Started() const { return FStarted; }
    std::string Log() const;
    pid_t DaemonPid() const { return FDaemon ? FDaemon->Pid() : -1; }

    static constexpr const char* kSink = "rova_null";
    static constexpr const char* kMonitor = "rova_null.monitor";
    // How its monitor (what is played into it) is listed for recording.
    static constexpr const char* kMonitorDescription = "Wiedergabe von Null Output";

    // Plays a sound file (WAV) into the null sink in the background; returns the player.
    std::unique_ptr<ChildProcess> Play(const std::string& soundFile) const;

    // Ends the daemon now (the destructor does it otherwise).
    void Stop();

private:
    TempDir FFolder;
    std::string FServer;
    std::unique_ptr<ChildProcess> FDaemon;
    bool FStarted = false;
    ScopedEnvironment FEnvironment;
};

}  // namespace rova::test
