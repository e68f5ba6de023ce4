#pragma once
// Entry points this implementation does not offer: they accept any arguments and answer failure
// with BASS_ERROR_UNAVAILABLE, never touching what they were given.
#include "BassApi.h"

#define ROVA_UNAVAILABLE(name)                                          \
    extern "C" __attribute__((visibility("default"))) QWORD name(...) { \
        return RovaBass_Fail(BASS_ERROR_UNAVAILABLE);                   \
    }
#define ROVA_UNAVAILABLE_FLOAT(name)                                    \
    extern "C" __attribute__((visibility("default"))) float name(...) { \
        RovaBass_Fail(BASS_ERROR_UNAVAILABLE);                          \
        return -1.0f;                                                   \
    }
