#include "audio/FlacLibrary.h"

#include <FLAC/export.h>

#include <string>

#include "audio/EncoderLibrary.h"

namespace rova {

void FlacFunctions::Bind(LibraryBinding& library, FlacFunctions& table) {
#define ROVA_FLAC_BIND(name) library.Bind(table.name, #name);
    ROVA_FLAC_FUNCTIONS(ROVA_FLAC_BIND)
#undef ROVA_FLAC_BIND
}

ResidentLibrary<FlacFunctions>& FlacLibrary() {
    static ResidentLibrary<FlacFunctions> library("libFLAC.so." + std::to_string(FLAC_API_VERSION_CURRENT));
    return library;
}

const FlacFunctions& Flac() {
    return LoadedEncoderLibrary(FlacLibrary(), "FLAC");
}

}  // namespace rova
