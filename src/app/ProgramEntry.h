#pragma once
// The program: single instance, splash with the sound-card checks, the window, the event loop.
namespace rova {

class TForm1;
class TForm2;

// The rip and FreeDB dialog of `form`, named for screen readers.
TForm2* CreateForm2(TForm1* form);

// Returns the process exit status.
int RunProgram(int argc, char** argv);

}  // namespace rova
