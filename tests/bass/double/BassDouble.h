#pragma once
// Script and call log of the test double of libbass.so/libbasscd.so. Tests reach these through
// dlsym on the loaded double (the same instance the program under test calls).
#include "BassApi.h"

extern "C" {

// Forgets the log, the input lines and every scripted answer.
void Double_Reset(void);
// Adds an input line: its name and its BASS_RecordGetInput word.
void Double_AddInput(const char* name, DWORD state);
// From now on `function` answers `result` and leaves `error` for BASS_ErrorGetCode.
void Double_Script(const char* function, DWORD result, int error);
// Sets the error code as if a call had just failed (or 0 as if one had succeeded).
void Double_SetError(int error);
// The calls so far, one per line: "name arg1 arg2 ...", numbers in decimal.
const char* Double_Calls(void);
}
