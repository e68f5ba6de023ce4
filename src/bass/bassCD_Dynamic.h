#pragma once
// Run-time binding of libbasscd.so (a single instance, number 0) and its exception.
// Main thread only; libbass.so of the same instance must be loaded first (its version is checked).
#include <string>

#include "BassApi.h"
#include "platform/Exception.h"

namespace rova::bass {

class EBassCD : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kBassCdFileName = "libbasscd.so";

enum class BassCdFunction {
#define ROVA_ENUM_ENTRY(name) name,
    ROVA_BASSCD_NAMES(ROVA_ENUM_ENTRY)
#undef ROVA_ENUM_ENTRY
};

// Any instance other than 0 raises EBassCD "BassCD v2.0 does not support multiple instances.".
void LoadBassCD(int instance);
void UnloadBassCD(int instance);
void UnbindBassCD(int instance);
std::string BassCDLibraryPath(int instance, bool makeCopy);

int32_t BassCDLoadCount(int instance);
void* BassCDEntry(BassCdFunction function, int instance);

BASS_CD_GetDriveLetter_t BASS_CD_GetDriveLetter(int instance);
BASS_CD_StreamCreate_t BASS_CD_StreamCreate(int instance);

}  // namespace rova::bass
