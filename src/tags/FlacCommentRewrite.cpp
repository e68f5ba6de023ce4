#include "tags/FlacCommentRewrite.h"

#include <FLAC/metadata.h>

#include <cstdlib>
#include <memory>

#include "tags/TagFileAccess.h"

namespace rova::tags {

namespace {

struct ChainDelete {
    void operator()(FLAC__Metadata_Chain* chain) const { FLAC__metadata_chain_delete(chain); }
};
struct IteratorDelete {
    void operator()(FLAC__Metadata_Iterator* iterator) const { FLAC__metadata_iterator_delete(iterator); }
};

[[noreturn]] void RefuseForChain(const std::string& path, FLAC__Metadata_Chain* chain) {
    const FLAC__Metadata_ChainStatus status = FLAC__metadata_chain_status(chain);
    switch (status) {
        case FLAC__METADATA_CHAIN_STATUS_ERROR_OPENING_FILE:
            RefuseTagWrite(path, "die Datei lässt sich nicht öffnen.");
        case FLAC__METADATA_CHAIN_STATUS_NOT_A_FLAC_FILE:
            RefuseTagWrite(path, "keine FLAC-Datei.");
        case FLAC__METADATA_CHAIN_STATUS_NOT_WRITABLE:
            RefuseTagWrite(path, "die Datei ist schreibgeschützt.");
        default:
            RefuseTagWrite(path, std::string("libFLAC meldet ") + FLAC__Metadata_ChainStatusString[status] + ".");
    }
}

// The file's comment block; a new one after the stream info when it has none.
FLAC__StreamMetadata* CommentBlock(const std::string& path, FLAC__Metadata_Chain* chain) {
    const std::unique_ptr<FLAC__Metadata_Iterator, IteratorDelete> blocks(FLAC__metadata_iterator_new());
    if (!blocks) RefuseTagWrite(path, "kein Speicher.");
    FLAC__metadata_iterator_init(blocks.get(), chain);
    do {
        if (FLAC__metadata_iterator_get_block_type(blocks.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
            return FLAC__metadata_iterator_get_block(blocks.get());
    } while (FLAC__metadata_iterator_next(blocks.get()));
    FLAC__metadata_iterator_init(blocks.get(), chain);
    FLAC__StreamMetadata* block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!block || !FLAC__metadata_iterator_insert_block_after(blocks.get(), block)) {
        if (block) FLAC__metadata_object_delete(block);
        RefuseTagWrite(path, "kein Speicher.");
    }
    return block;
}

}  // namespace

void WriteFlacComments(const std::string& path, const TagFields& fields) {
    const std::unique_ptr<FLAC__Metadata_Chain, ChainDelete> chain(FLAC__metadata_chain_new());
    if (!chain) RefuseTagWrite(path, "kein Speicher.");
    if (!FLAC__metadata_chain_read(chain.get(), path.c_str())) RefuseForChain(path, chain.get());
    FLAC__StreamMetadata* comments = CommentBlock(path, chain.get());
    for (const TagField& field : fields) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        if (FLAC__metadata_object_vorbiscomment_remove_entries_matching(comments, field.first.c_str()) < 0 ||
            !FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, field.first.c_str(),
                                                                           field.second.c_str()))
            RefuseTagWrite(path, "kein Speicher.");
        // The block takes the entry over.
        if (!FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false)) {
            free(entry.entry);
            RefuseTagWrite(path, "kein Speicher.");
        }
    }
    FLAC__metadata_chain_sort_padding(chain.get());
    if (!FLAC__metadata_chain_write(chain.get(), true, true)) RefuseForChain(path, chain.get());
}

}  // namespace rova::tags
