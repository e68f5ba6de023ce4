#pragma once
// The libvorbisenc.so.2 binding (encoder set-up): the only file that knows its names.
#include <vorbis/vorbisenc.h>

#include "platform/LibraryBinding.h"

namespace rova {

struct VorbisEncFunctions {
    decltype(&::vorbis_encode_init) vorbis_encode_init = nullptr;
    decltype(&::vorbis_encode_setup_vbr) vorbis_encode_setup_vbr = nullptr;
    decltype(&::vorbis_encode_setup_init) vorbis_encode_setup_init = nullptr;

    static void Bind(LibraryBinding& library, VorbisEncFunctions& table);
};

// Loaded on first use and kept until UnloadVorbisLibraries or the end of the process.
BoundLibrary<VorbisEncFunctions>& VorbisEncLibrary();

}  // namespace rova
