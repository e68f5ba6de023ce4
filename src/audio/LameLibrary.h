#pragma once
// The libmp3lame binding: the only file that knows the library's exported names. The library
// is loaded by the first holder and released with the last one (main thread).
#include <lame/lame.h>

#include <string>

namespace rova {

class LibraryBinding;

struct LameFunctions {
    decltype(&::lame_init) lame_init = nullptr;
    decltype(&::lame_set_num_samples) lame_set_num_samples = nullptr;
    decltype(&::lame_set_in_samplerate) lame_set_in_samplerate = nullptr;
    decltype(&::lame_set_num_channels) lame_set_num_channels = nullptr;
    decltype(&::lame_set_out_samplerate) lame_set_out_samplerate = nullptr;
    decltype(&::lame_set_mode) lame_set_mode = nullptr;
    decltype(&::lame_set_copyright) lame_set_copyright = nullptr;
    decltype(&::lame_set_original) lame_set_original = nullptr;
    decltype(&::lame_set_error_protection) lame_set_error_protection = nullptr;
    decltype(&::lame_set_brate) lame_set_brate = nullptr;
    decltype(&::lame_set_quality) lame_set_quality = nullptr;
    decltype(&::lame_set_bWriteVbrTag) lame_set_bWriteVbrTag = nullptr;
    decltype(&::lame_set_VBR) lame_set_VBR = nullptr;
    decltype(&::lame_set_VBR_q) lame_set_VBR_q = nullptr;
    decltype(&::lame_set_VBR_min_bitrate_kbps) lame_set_VBR_min_bitrate_kbps = nullptr;
    decltype(&::lame_set_VBR_max_bitrate_kbps) lame_set_VBR_max_bitrate_kbps = nullptr;
    decltype(&::lame_init_params) lame_init_params = nullptr;
    decltype(&::lame_encode_buffer) lame_encode_buffer = nullptr;
    decltype(&::lame_encode_buffer_interleaved) lame_encode_buffer_interleaved = nullptr;
    decltype(&::lame_encode_flush) lame_encode_flush = nullptr;
    decltype(&::lame_close) lame_close = nullptr;
    decltype(&::id3tag_init) id3tag_init = nullptr;
    decltype(&::id3tag_set_title) id3tag_set_title = nullptr;
    decltype(&::id3tag_set_artist) id3tag_set_artist = nullptr;
    decltype(&::id3tag_set_album) id3tag_set_album = nullptr;
    decltype(&::id3tag_set_year) id3tag_set_year = nullptr;
    decltype(&::id3tag_set_track) id3tag_set_track = nullptr;
    decltype(&::id3tag_set_comment) id3tag_set_comment = nullptr;
    decltype(&::id3tag_set_genre) id3tag_set_genre = nullptr;
    // Optional: builds without them still serve, with single-byte tag texts, without the
    // encoder's information frame and without a cover.
    decltype(&::id3tag_add_v2) id3tag_add_v2 = nullptr;
    decltype(&::id3tag_set_textinfo_latin1) id3tag_set_textinfo_latin1 = nullptr;
    decltype(&::id3tag_set_comment_latin1) id3tag_set_comment_latin1 = nullptr;
    decltype(&::id3tag_set_textinfo_utf16) id3tag_set_textinfo_utf16 = nullptr;
    decltype(&::id3tag_set_comment_utf16) id3tag_set_comment_utf16 = nullptr;
    decltype(&::lame_get_lametag_frame) lame_get_lametag_frame = nullptr;
    decltype(&::lame_set_write_id3tag_automatic) lame_set_write_id3tag_automatic = nullptr;
    decltype(&::lame_get_id3v2_tag) lame_get_id3v2_tag = nullptr;
    decltype(&::lame_get_id3v1_tag) lame_get_id3v1_tag = nullptr;

    static void Bind(LibraryBinding& library, LameFunctions& table);
};

class LameLibrary {
public:
    static constexpr const char* FileName = "libmp3lame.so.0";

    // Takes one reference; the first one loads the library. True when it is loaded.
    // Every Acquire is matched by one Release, also when it returned false.
    static bool Acquire();
    static void Release();

    // Entry points of the loaded library; valid between Acquire and the matching Release.
    static const LameFunctions& Functions();
    // Raises EACSException when an entry point a run needs is not exported.
    static void RequireBound();
    static std::string NotLoadedMessage();
};

}  // namespace rova
