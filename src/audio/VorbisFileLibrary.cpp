#include "audio/VorbisFileLibrary.h"

namespace rova {

BoundLibrary<VorbisFileFunctions>& VorbisFileLibrary() {
    static BoundLibrary<VorbisFileFunctions> library("libvorbisfile.so.3");
    return library;
}

}  // namespace rova
