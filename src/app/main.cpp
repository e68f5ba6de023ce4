// Rova Recorder: the window program.
#include "app/ProgramEntry.h"

int main(int argc, char** argv) { return rova::RunProgram(argc, argv); }
