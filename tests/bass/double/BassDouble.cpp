// Test double of libbass.so: records every call of the entry points the program uses and answers
// as the test scripted. Built in variants (version word, file version, one name left out).
#include "BassDouble.h"

#include <map>
#include <string>
#include <vector>

#include "RovaVersionResource.h"

#ifndef ROVA_DOUBLE_VERSION_WORD
#define ROVA_DOUBLE_VERSION_WORD 2u
#endif
#ifndef ROVA_DOUBLE_NO_FILE_VERSION
#ifndef ROVA_DOUBLE_FILE_VERSION
#define ROVA_DOUBLE_FILE_VERSION 2, 0, 0, 0
#endif
#define ROVA_DOUBLE_VERSION_OF(...) ROVA_FILE_VERSION(__VA_ARGS__)
ROVA_DOUBLE_VERSION_OF(ROVA_DOUBLE_FILE_VERSION);
#endif

namespace {

struct Answer {
    DWORD result;
    int error;
};
struct Line {
    std::string name;
    DWORD state;
};

int lastError = 0;
std::string calls;
std::vector<Line> lines;
std::map<std::string, Answer> script;

template <typename... Args>
void Log(const char* function, Args... args) {
    calls += function;
    ((calls += ' ', calls += std::to_string(args)), ...);
    calls += "\n";
}

// The scripted answer, or `fallback` with success.
DWORD Answered(const char* function, DWORD fallback) {
    const auto found = script.find(function);
    if (found == script.end()) {
        lastError = 0;
        return fallback;
    }
    lastError = found->second.error;
    return found->second.result;
}

bool ValidLine(int input) {
    return input >= 0 && input < static_cast<int>(lines.size());
}

}  // namespace

extern "C" {

void Double_Reset(void) {
    lastError = 0;
    calls.clear();
    lines.clear();
    script.clear();
}
void Double_AddInput(const char* name, DWORD state) {
    lines.push_back({name, state});
}
void Double_Script(const char* function, DWORD result, int error) {
    script[function] = {result, error};
}
void Double_SetError(int error) {
    lastError = error;
}
const char* Double_Calls(void) {
    return calls.c_str();
}

DWORD RovaBass_Fail(int code) {
    lastError = code;
    return 0;
}
void RovaBass_Succeed(void) {
    lastError = 0;
}

DWORD BASS_GetVersion(void) {
    return ROVA_DOUBLE_VERSION_WORD;
}
int BASS_ErrorGetCode(void) {
    Log("BASS_ErrorGetCode");
    return lastError;
}
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void*, void* clsid) {
    Log("BASS_Init", device, freq, flags, clsid != nullptr);
    return static_cast<BOOL>(Answered("BASS_Init", 1));
}
BOOL BASS_Free(void) {
    Log("BASS_Free");
    return static_cast<BOOL>(Answered("BASS_Free", 1));
}
BOOL BASS_RecordInit(int device) {
    Log("BASS_RecordInit", device);
    // A script for this device ("BASS_RecordInit 2") goes before the one for every device.
    const std::string forDevice = "BASS_RecordInit " + std::to_string(device);
    return static_cast<BOOL>(Answered(script.count(forDevice) ? forDevice.c_str() : "BASS_RecordInit", 1));
}
BOOL BASS_RecordFree(void) {
    Log("BASS_RecordFree");
    return static_cast<BOOL>(Answered("BASS_RecordFree", 1));
}
const char* BASS_RecordGetInputName(int input) {
    Log("BASS_RecordGetInputName", input);
    return ValidLine(input) ? lines[static_cast<size_t>(input)].name.c_str() : nullptr;
}
DWORD BASS_RecordGetInput(int input) {
    Log("BASS_RecordGetInput", input);
    return ValidLine(input) ? lines[static_cast<size_t>(input)].state : 0xFFFFFFFF;
}
BOOL BASS_RecordSetInput(int input, DWORD setting) {
    Log("BASS_RecordSetInput", input, setting);
    if (!ValidLine(input)) return RovaBass_Fail(BASS_ERROR_ILLPARAM);
    DWORD& state = lines[static_cast<size_t>(input)].state;
    if (setting & BASS_INPUT_OFF) state |= BASS_INPUT_OFF;
    if (setting & BASS_INPUT_ON) state &= ~static_cast<DWORD>(BASS_INPUT_OFF);
    if (setting & BASS_INPUT_LEVEL) state = (state & 0xFFFF0000) | (setting & 0xFFFF);
    return 1;
}
HRECORD BASS_RecordStart(DWORD freq, DWORD flags, RECORDPROC proc, void* user) {
    Log("BASS_RecordStart", freq, flags, proc != nullptr, user != nullptr);
    // The callback must keep the channel running whatever it is given.
    if (proc && !proc(0x77, "\0\0\0\0", 4, user)) Log("RecordCallbackStopped");
    return Answered("BASS_RecordStart", 0x77);
}
DWORD BASS_ChannelGetLevel(DWORD handle) {
    Log("BASS_ChannelGetLevel", handle);
    return Answered("BASS_ChannelGetLevel", 0);
}
BOOL BASS_ChannelStop(DWORD handle) {
    Log("BASS_ChannelStop", handle);
    return static_cast<BOOL>(Answered("BASS_ChannelStop", 1));
}
#ifndef ROVA_DOUBLE_OMIT_STREAMFREE
BOOL BASS_StreamFree(HSTREAM handle) {
    Log("BASS_StreamFree", handle);
    return static_cast<BOOL>(Answered("BASS_StreamFree", 1));
}
#endif
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags) {
    Log("BASS_StreamPlay", handle, flush, flags);
    if (handle == 0) return RovaBass_Fail(BASS_ERROR_HANDLE);
    return static_cast<BOOL>(Answered("BASS_StreamPlay", 1));
}

// For the CD double beside it.
void Double_Log(const char* text) {
    calls += text;
    calls += "\n";
}
DWORD Double_Answered(const char* function, DWORD fallback) {
    return Answered(function, fallback);
}
}
