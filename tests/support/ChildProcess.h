#pragma once
// A program running beside the test (a sound daemon, a player). It dies with the test process
// (PR_SET_PDEATHSIG, tied to the starting thread: start it on the main thread) and is ended and
// reaped by the destructor, so nothing is left behind.
#include <sys/types.h>

#include <string>
#include <vector>

namespace rova::test {

class ChildProcess {
public:
    // Starts argv[0] (looked up on PATH) with this process's environment plus `environment`
    // ("NAME=value"; "NAME=" alone removes NAME). stdout and stderr go to `logFile` (or /dev/null).
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                 const std::string& logFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running();
    pid_t Pid() const { return FPid; }  // -1 once it has ended
    // Waits up to `timeoutMs` for the program to end; returns its exit status, -1 if it did not end.
    int Wait(int timeoutMs);
    // SIGTERM, then SIGKILL after `graceMs`; reaps it.
    void Terminate(int graceMs = 3000);

private:
    pid_t FPid = -1;
    int FStatus = -1;
};

}  // namespace rova::test
