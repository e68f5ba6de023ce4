// Test double of libbasscd.so: logs into the libbass.so double beside it and answers as scripted
// there. Drive d has letter number d; the stream of track t is 0x1000 + t.
#include <string>

#include "BassApi.h"

extern "C" {
void Double_Log(const char* text);
DWORD Double_Answered(const char* function, DWORD fallback);

DWORD BASS_CD_GetDriveLetter(DWORD drive) {
    Double_Log(("BASS_CD_GetDriveLetter " + std::to_string(drive)).c_str());
    return Double_Answered("BASS_CD_GetDriveLetter", drive);
}

HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags) {
    std::string call = "BASS_CD_StreamCreate";
    for (const DWORD value : {drive, track, flags}) call.append(" ").append(std::to_string(value));
    Double_Log(call.c_str());
    return Double_Answered("BASS_CD_StreamCreate", 0x1000 + track);
}
}
