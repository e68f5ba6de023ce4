#pragma once
// The libvorbisfile.so.3 binding. The encoder calls none of its functions; the library only
// has to be loadable, as the Ogg Vorbis sink requires it.
#include "platform/LibraryBinding.h"

namespace rova {

struct VorbisFileFunctions {
    static void Bind(LibraryBinding&, VorbisFileFunctions&) {}
};

// Loaded on first use and kept until UnloadVorbisLibraries or the end of the process.
BoundLibrary<VorbisFileFunctions>& VorbisFileLibrary();

}  // namespace rova
