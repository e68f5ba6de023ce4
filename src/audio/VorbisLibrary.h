#pragma once
// The libvorbis.so.0 binding (codec: analysis, blocks, comments): the only file that knows its names.
#include <vorbis/codec.h>

#include "platform/LibraryBinding.h"

namespace rova {

struct VorbisFunctions {
    decltype(&::vorbis_info_init) vorbis_info_init = nullptr;
    decltype(&::vorbis_comment_init) vorbis_comment_init = nullptr;
    decltype(&::vorbis_comment_add_tag) vorbis_comment_add_tag = nullptr;
    decltype(&::vorbis_analysis_init) vorbis_analysis_init = nullptr;
    decltype(&::vorbis_block_init) vorbis_block_init = nullptr;
    decltype(&::vorbis_analysis_headerout) vorbis_analysis_headerout = nullptr;
    decltype(&::vorbis_analysis_buffer) vorbis_analysis_buffer = nullptr;
    decltype(&::vorbis_analysis_wrote) vorbis_analysis_wrote = nullptr;
    decltype(&::vorbis_analysis_blockout) vorbis_analysis_blockout = nullptr;
    decltype(&::vorbis_analysis) vorbis_analysis = nullptr;
    decltype(&::vorbis_bitrate_addblock) vorbis_bitrate_addblock = nullptr;
    decltype(&::vorbis_bitrate_flushpacket) vorbis_bitrate_flushpacket = nullptr;
    decltype(&::vorbis_block_clear) vorbis_block_clear = nullptr;
    decltype(&::vorbis_dsp_clear) vorbis_dsp_clear = nullptr;
    decltype(&::vorbis_comment_clear) vorbis_comment_clear = nullptr;
    decltype(&::vorbis_info_clear) vorbis_info_clear = nullptr;

    static void Bind(LibraryBinding& library, VorbisFunctions& table);
};

// Loaded on first use and kept until UnloadVorbisLibraries or the end of the process.
BoundLibrary<VorbisFunctions>& VorbisLibrary();

}  // namespace rova
