#include "audio/VorbisEncLibrary.h"

namespace rova {

void VorbisEncFunctions::Bind(LibraryBinding& library, VorbisEncFunctions& table) {
    library.Bind(table.vorbis_encode_init, "vorbis_encode_init");
    library.Bind(table.vorbis_encode_setup_vbr, "vorbis_encode_setup_vbr");
    library.Bind(table.vorbis_encode_setup_init, "vorbis_encode_setup_init");
}

BoundLibrary<VorbisEncFunctions>& VorbisEncLibrary() {
    static BoundLibrary<VorbisEncFunctions> library("libvorbisenc.so.2");
    return library;
}

}  // namespace rova
