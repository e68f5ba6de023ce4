#include "audio/LameLibrary.h"

#include <mutex>

#include "platform/LibraryBinding.h"

namespace rova {

namespace {

std::mutex referenceMutex;
int referenceCount = 0;

BoundLibrary<LameFunctions>& Library() {
    // Never destroyed: a sink released late, from an exit handler, still finds its entry points.
    static auto* library = new BoundLibrary<LameFunctions>(LameLibrary::FileName);
    return *library;
}

}  // namespace

void LameFunctions::Bind(LibraryBinding& b, LameFunctions& f) {
    b.Bind(f.lame_init, "lame_init");
    b.Bind(f.lame_set_num_samples, "lame_set_num_samples");
    b.Bind(f.lame_set_in_samplerate, "lame_set_in_samplerate");
    b.Bind(f.lame_set_num_channels, "lame_set_num_channels");
    b.Bind(f.lame_set_out_samplerate, "lame_set_out_samplerate");
    b.Bind(f.lame_set_mode, "lame_set_mode");
    b.Bind(f.lame_set_copyright, "lame_set_copyright");
    b.Bind(f.lame_set_original, "lame_set_original");
    b.Bind(f.lame_set_error_protection, "lame_set_error_protection");
    b.Bind(f.lame_set_brate, "lame_set_brate");
    b.Bind(f.lame_set_quality, "lame_set_quality");
    b.Bind(f.lame_set_bWriteVbrTag, "lame_set_bWriteVbrTag");
    b.Bind(f.lame_set_VBR, "lame_set_VBR");
    b.Bind(f.lame_set_VBR_q, "lame_set_VBR_q");
    b.Bind(f.lame_set_VBR_min_bitrate_kbps, "lame_set_VBR_min_bitrate_kbps");
    b.Bind(f.lame_set_VBR_max_bitrate_kbps, "lame_set_VBR_max_bitrate_kbps");
    b.Bind(f.lame_init_params, "lame_init_params");
    b.Bind(f.lame_encode_buffer, "lame_encode_buffer");
    b.Bind(f.lame_encode_buffer_interleaved, "lame_encode_buffer_interleaved");
    b.Bind(f.lame_encode_flush, "lame_encode_flush");
    b.Bind(f.lame_close, "lame_close");
    b.Bind(f.id3tag_init, "id3tag_init");
    b.Bind(f.id3tag_set_title, "id3tag_set_title");
    b.Bind(f.id3tag_set_artist, "id3tag_set_artist");
    b.Bind(f.id3tag_set_album, "id3tag_set_album");
    b.Bind(f.id3tag_set_year, "id3tag_set_year");
    b.Bind(f.id3tag_set_track, "id3tag_set_track");
    b.Bind(f.id3tag_set_comment, "id3tag_set_comment");
    b.Bind(f.id3tag_set_genre, "id3tag_set_genre");
    b.Bind(f.id3tag_add_v2, "id3tag_add_v2", false);
    b.Bind(f.id3tag_set_textinfo_latin1, "id3tag_set_textinfo_latin1", false);
    b.Bind(f.id3tag_set_comment_latin1, "id3tag_set_comment_latin1", false);
    b.Bind(f.id3tag_set_textinfo_utf16, "id3tag_set_textinfo_utf16", false);
    b.Bind(f.id3tag_set_comment_utf16, "id3tag_set_comment_utf16", false);
    b.Bind(f.lame_get_lametag_frame, "lame_get_lametag_frame", false);
    b.Bind(f.lame_set_write_id3tag_automatic, "lame_set_write_id3tag_automatic", false);
    b.Bind(f.lame_get_id3v2_tag, "lame_get_id3v2_tag", false);
    b.Bind(f.lame_get_id3v1_tag, "lame_get_id3v1_tag", false);
}

bool LameLibrary::Acquire() {
    std::lock_guard lock(referenceMutex);
    if (referenceCount++ == 0) Library().Load();
    return Library().Loaded();
}

void LameLibrary::Release() {
    std::lock_guard lock(referenceMutex);
    if (referenceCount > 0 && --referenceCount == 0) Library().Unload();
}

const LameFunctions& LameLibrary::Functions() {
    return Library().Functions();
}

void LameLibrary::RequireBound() {
    Library().Binding().RequireBound();
}

std::string LameLibrary::NotLoadedMessage() {
    return Library().Binding().NotLoadedMessage();
}

}  // namespace rova
