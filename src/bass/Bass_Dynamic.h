#pragma once
// Run-time binding of libbass.so for instances 0 to 2, its version check and its exception.
// Main thread only. A call goes through the entry of the instance in use, e.g.
// BASS_Init(BassInstance)(1, 44100, 0, window, nullptr); an unbound entry raises EBass.
#include <array>
#include <cstdint>
#include <string>

#include "BassApi.h"
#include "RovaVersionResource.h"
#include "platform/Exception.h"

namespace rova::bass {

class EBass : public Exception {
public:
    using Exception::Exception;
};

inline constexpr int kBassInstances = 3;
inline constexpr const char* kBassFileName = "libbass.so";

enum class BassFunction {
#define ROVA_ENUM_ENTRY(name) name,
    ROVA_BASS_NAMES(ROVA_ENUM_ENTRY)
#undef ROVA_ENUM_ENTRY
};

// One record per bound function, in binding order.
struct TProcRec {
    BassFunction Function;
    const char* Name;
};
extern const std::array<TProcRec, 100> BassProcs;

void LoadBass(int instance);
void UnloadBass(int instance);
void UnbindBass(int instance);
void CheckBassVersion(int instance);
std::string BassLibraryPath(int instance, bool makeCopy);

// State of an instance, for the loader's callers and tests.
int32_t BassLoadCount(int instance);
bool BassReloadPending(int instance);
// The bound entry, or null.
void* BassEntry(BassFunction function, int instance);

// Reads the file version our libraries keep (the counterpart of a version resource).
class TBASS_VersionInfo {
public:
    explicit TBASS_VersionInfo(void* module);

    struct TFileVersion {
        uint32_t MS;
        uint32_t LS;
    };

    // Null when no valid version block was read.
    const RovaFixedFileInfo* FixedFileInfo() const;
    TFileVersion FileVersion() const;
    std::string FileVersionText() const;
    uint32_t FileVersionMS() const { return FileVersion().MS; }
    bool Valid() const { return FValid; }
    const std::string& FileName() const { return FFileName; }

private:
    void ReadVersionBlock();

    std::string FFileName;
    bool FValid = false;
    uint32_t FSize = 0;
    std::string FBlock;
    uint32_t FHandle = 0;
};

// Typed entries of the functions the program calls.
BASS_Init_t BASS_Init(int instance);
BASS_Free_t BASS_Free(int instance);
BASS_GetVersion_t BASS_GetVersion(int instance);
BASS_ErrorGetCode_t BASS_ErrorGetCode(int instance);
BASS_RecordInit_t BASS_RecordInit(int instance);
BASS_RecordFree_t BASS_RecordFree(int instance);
BASS_RecordGetInputName_t BASS_RecordGetInputName(int instance);
BASS_RecordGetInput_t BASS_RecordGetInput(int instance);
BASS_RecordSetInput_t BASS_RecordSetInput(int instance);
BASS_RecordStart_t BASS_RecordStart(int instance);
BASS_ChannelGetLevel_t BASS_ChannelGetLevel(int instance);
BASS_ChannelStop_t BASS_ChannelStop(int instance);
BASS_StreamFree_t BASS_StreamFree(int instance);
BASS_StreamPlay_t BASS_StreamPlay(int instance);

}  // namespace rova::bass
