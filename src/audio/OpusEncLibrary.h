#pragma once
// The libopusenc binding: the only file that knows the library's exported names.
#include <opusenc.h>

namespace rova {

class LibraryBinding;

// clang-format off
#define ROVA_OPUSENC_FUNCTIONS(X) \
    X(ope_comments_create) \
    X(ope_comments_add_string) \
    X(ope_comments_destroy) \
    X(ope_encoder_create_callbacks) \
    X(ope_encoder_ctl) \
    X(ope_encoder_write) \
    X(ope_encoder_drain) \
    X(ope_encoder_destroy) \
    X(ope_strerror)
// clang-format on

struct OpusEncFunctions {
#define ROVA_OPUSENC_ENTRY(name) decltype(&::name) name = nullptr;
    ROVA_OPUSENC_FUNCTIONS(ROVA_OPUSENC_ENTRY)
#undef ROVA_OPUSENC_ENTRY

    static void Bind(LibraryBinding& library, OpusEncFunctions& table);
};

// libopusenc's entry points, the library loaded first unless it is (see EncoderLibrary.h).
const OpusEncFunctions& OpusEnc();

}  // namespace rova
