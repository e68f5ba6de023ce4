// The interface version the loader checks, and the file version it reads from the library file.
#include "BassApi.h"
#include "RovaVersionResource.h"

ROVA_FILE_VERSION(2, 0, 0, 0);

extern "C" DWORD BASS_GetVersion(void) {
    RovaBass_Succeed();
    return BASS_VERSION_WORD;
}
