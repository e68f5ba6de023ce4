#include "audio/VorbisLibrary.h"

namespace rova {

void VorbisFunctions::Bind(LibraryBinding& library, VorbisFunctions& table) {
    library.Bind(table.vorbis_info_init, "vorbis_info_init");
    library.Bind(table.vorbis_comment_init, "vorbis_comment_init");
    library.Bind(table.vorbis_comment_add_tag, "vorbis_comment_add_tag");
    library.Bind(table.vorbis_analysis_init, "vorbis_analysis_init");
    library.Bind(table.vorbis_block_init, "vorbis_block_init");
    library.Bind(table.vorbis_analysis_headerout, "vorbis_analysis_headerout");
    library.Bind(table.vorbis_analysis_buffer, "vorbis_analysis_buffer");
    library.Bind(table.vorbis_analysis_wrote, "vorbis_analysis_wrote");
    library.Bind(table.vorbis_analysis_blockout, "vorbis_analysis_blockout");
    library.Bind(table.vorbis_analysis, "vorbis_analysis");
    library.Bind(table.vorbis_bitrate_addblock, "vorbis_bitrate_addblock");
    library.Bind(table.vorbis_bitrate_flushpacket, "vorbis_bitrate_flushpacket");
    library.Bind(table.vorbis_block_clear, "vorbis_block_clear");
    library.Bind(table.vorbis_dsp_clear, "vorbis_dsp_clear");
    library.Bind(table.vorbis_comment_clear, "vorbis_comment_clear");
    library.Bind(table.vorbis_info_clear, "vorbis_info_clear");
}

BoundLibrary<VorbisFunctions>& VorbisLibrary() {
    // Never destroyed: a sink released late, from an exit handler, still finds its entry points.
    static auto* library = new BoundLibrary<VorbisFunctions>("libvorbis.so.0");
    return *library;
}

}  // namespace rova
