#pragma once
// The libFLAC binding: the only file that knows the library's exported names.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include "platform/ResidentLibrary.h"

namespace rova {

// clang-format off
#define ROVA_FLAC_FUNCTIONS(X) \
    X(FLAC__stream_encoder_new) \
    X(FLAC__stream_encoder_delete) \
    X(FLAC__stream_encoder_set_channels) \
    X(FLAC__stream_encoder_set_bits_per_sample) \
    X(FLAC__stream_encoder_set_sample_rate) \
    X(FLAC__stream_encoder_set_compression_level) \
    X(FLAC__stream_encoder_set_metadata) \
    X(FLAC__stream_encoder_init_stream) \
    X(FLAC__stream_encoder_process_interleaved) \
    X(FLAC__stream_encoder_finish) \
    X(FLAC__stream_encoder_get_state) \
    X(FLAC__StreamEncoderStateString) \
    X(FLAC__metadata_object_new) \
    X(FLAC__metadata_object_delete) \
    X(FLAC__metadata_object_seektable_template_append_placeholders) \
    X(FLAC__metadata_object_vorbiscomment_append_comment) \
    X(FLAC__metadata_object_vorbiscomment_remove_entries_matching) \
    X(FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair) \
    X(FLAC__metadata_object_picture_set_mime_type) \
    X(FLAC__metadata_object_picture_set_data) \
    X(FLAC__metadata_chain_new) \
    X(FLAC__metadata_chain_delete) \
    X(FLAC__metadata_chain_read) \
    X(FLAC__metadata_chain_write) \
    X(FLAC__metadata_chain_sort_padding) \
    X(FLAC__metadata_chain_status) \
    X(FLAC__Metadata_ChainStatusString) \
    X(FLAC__metadata_iterator_new) \
    X(FLAC__metadata_iterator_delete) \
    X(FLAC__metadata_iterator_init) \
    X(FLAC__metadata_iterator_next) \
    X(FLAC__metadata_iterator_get_block) \
    X(FLAC__metadata_iterator_get_block_type) \
    X(FLAC__metadata_iterator_insert_block_after)
// clang-format on

// The entry points, and the two tables of status texts (pointers to the library's arrays).
struct FlacFunctions {
#define ROVA_FLAC_ENTRY(name) decltype(&::name) name = nullptr;
    ROVA_FLAC_FUNCTIONS(ROVA_FLAC_ENTRY)
#undef ROVA_FLAC_ENTRY

    static void Bind(LibraryBinding& library, FlacFunctions& table);
};

// libFLAC, opened by the first FLAC file or tag written (see EncoderLibrary.h).
ResidentLibrary<FlacFunctions>& FlacLibrary();
// Its entry points, the library loaded first unless it is; raises EACSException when it is missing.
const FlacFunctions& Flac();

}  // namespace rova
