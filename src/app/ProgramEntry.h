#pragma once
// The program: single instance, splash with the sound-card checks, the window, the event loop.
namespace rova {

// Returns the process exit status.
int RunProgram(int argc, char** argv);

}  // namespace rova
