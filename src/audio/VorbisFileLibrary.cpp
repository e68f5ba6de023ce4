#include "audio/VorbisFileLibrary.h"

namespace rova {

BoundLibrary<VorbisFileFunctions>& VorbisFileLibrary() {
    // Never destroyed: a sink released late, from an exit handler, still finds its entry points.
    static auto* library = new BoundLibrary<VorbisFileFunctions>("libvorbisfile.so.3");
    return *library;
}

}  // namespace rova
