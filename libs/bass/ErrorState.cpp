// The code BASS_ErrorGetCode reports: every entry point sets it, 0 on success.
#include <atomic>

#include "BassApi.h"

namespace {
std::atomic<int> lastError{BASS_OK};
}

extern "C" {

DWORD RovaBass_Fail(int code) {
    lastError = code;
    return 0;
}

void RovaBass_Succeed(void) {
    lastError = BASS_OK;
}

int BASS_ErrorGetCode(void) {
    return lastError;
}
}
