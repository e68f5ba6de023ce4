#include "audio/OpusEncLibrary.h"

#include "audio/EncoderLibrary.h"

namespace rova {

void OpusEncFunctions::Bind(LibraryBinding& library, OpusEncFunctions& table) {
#define ROVA_OPUSENC_BIND(name) library.Bind(table.name, #name);
    ROVA_OPUSENC_FUNCTIONS(ROVA_OPUSENC_BIND)
#undef ROVA_OPUSENC_BIND
}

const OpusEncFunctions& OpusEnc() {
    static ResidentLibrary<OpusEncFunctions> library("libopusenc.so.0");
    return LoadedEncoderLibrary(library, "Opus");
}

}  // namespace rova
