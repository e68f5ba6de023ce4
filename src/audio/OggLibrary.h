#pragma once
// The libogg.so.0 binding: the only file that knows the library's exported names.
#include <ogg/ogg.h>

#include "platform/LibraryBinding.h"

namespace rova {

struct OggFunctions {
    decltype(&::ogg_stream_init) ogg_stream_init = nullptr;
    decltype(&::ogg_stream_packetin) ogg_stream_packetin = nullptr;
    decltype(&::ogg_stream_flush) ogg_stream_flush = nullptr;
    decltype(&::ogg_stream_pageout) ogg_stream_pageout = nullptr;
    decltype(&::ogg_page_eos) ogg_page_eos = nullptr;
    decltype(&::ogg_stream_clear) ogg_stream_clear = nullptr;

    static void Bind(LibraryBinding& library, OggFunctions& table);
};

// Loaded on first use and kept until UnloadVorbisLibraries or the end of the process.
BoundLibrary<OggFunctions>& OggLibrary();

}  // namespace rova
