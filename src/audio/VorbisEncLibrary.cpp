#include "audio/VorbisEncLibrary.h"

namespace rova {

void VorbisEncFunctions::Bind(LibraryBinding& library, VorbisEncFunctions& table) {
    library.Bind(table.vorbis_encode_init, "vorbis_encode_init");
    library.Bind(table.vorbis_encode_setup_vbr, "vorbis_encode_setup_vbr");
    library.Bind(table.vorbis_encode_setup_init, "vorbis_encode_setup_init");
}

BoundLibrary<VorbisEncFunctions>& VorbisEncLibrary() {
    // Never destroyed: a sink released late, from an exit handler, still finds its entry points.
    static auto* library = new BoundLibrary<VorbisEncFunctions>("libvorbisenc.so.2");
    return *library;
}

}  // namespace rova
