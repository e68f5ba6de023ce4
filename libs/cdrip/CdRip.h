#pragma once
// The C interface of libcdrip, loaded at run time by the CD source. Sector numbers are LSNs (the
// first track of a pressed disc starts at 0). Queries and the ripper may run on different threads;
// one ripper is open at a time.
#include <stdint.h>

#define CR_EXPORT extern "C" __attribute__((visibility("default")))

enum CR_RESULT : int32_t {
    CR_OK = 0,
    CR_ERROR = 1,
    CR_NOT_SUPPORTED = 2,
};

enum : uint8_t {
    CR_TOC_FLAG_AUDIO = 0x10,  // every audio track, whatever its copy and emphasis bits
    CR_TOC_FLAG_DATA = 0x14,
    CR_TOC_LEADOUT = 0xAA,  // track number of the entry after the last track
};

#pragma pack(push, 1)
struct CR_TOCENTRY {
    uint32_t dwStartSector;
    uint8_t btFlag;
    uint8_t btTrackNumber;
    uint8_t reserved[2];
};

struct CR_CDROMPARAMS {
    char lpszCDROMID[255];  // the drive's name, zero-terminated
    uint8_t reserved[109];
};
#pragma pack(pop)

static_assert(sizeof(CR_TOCENTRY) == 8, "TOC entries are 8 bytes");
static_assert(sizeof(CR_CDROMPARAMS) == 364, "the parameter record is 364 bytes");
