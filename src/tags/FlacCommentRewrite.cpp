/*
 * Replaces named comments in a FLAC file by loading its metadata into a libFLAC chain, editing the
 * comment block there and writing the chain back. WriteFlacComments drives it: CommentBlock finds
 * or creates the block, and RefuseForChain turns a chain's status into an error. The file is not
 * changed before the final chain write, so a refusal up to then leaves it as it was. The chain
 * owns its blocks; the local deleters free chain and iterator on every way out.
 */
#include "tags/FlacCommentRewrite.h"

#include <cstdlib>
#include <memory>

#include "audio/EncoderLibrary.h"
#include "audio/FlacLibrary.h"
#include "tags/TagFileAccess.h"

namespace rova::tags {

namespace {

struct ChainDelete {
    const FlacFunctions* flac;
    void operator()(FLAC__Metadata_Chain* chain) const { flac->FLAC__metadata_chain_delete(chain); }
};
struct IteratorDelete {
    const FlacFunctions* flac;
    void operator()(FLAC__Metadata_Iterator* iterator) const { flac->FLAC__metadata_iterator_delete(iterator); }
};

[[noreturn]] void RefuseForChain(const FlacFunctions& flac, const std::string& path, FLAC__Metadata_Chain* chain) {
    const FLAC__Metadata_ChainStatus status = flac.FLAC__metadata_chain_status(chain);
    // The cases need no break because RefuseTagWrite does not return, which this [[noreturn]]
    // function relies on.
    switch (status) {
        case FLAC__METADATA_CHAIN_STATUS_ERROR_OPENING_FILE:
            RefuseTagWrite(path, "die Datei lässt sich nicht öffnen.");
        case FLAC__METADATA_CHAIN_STATUS_NOT_A_FLAC_FILE:
            RefuseTagWrite(path, "keine FLAC-Datei.");
        case FLAC__METADATA_CHAIN_STATUS_NOT_WRITABLE:
            RefuseTagWrite(path, "die Datei ist schreibgeschützt.");
        default:
            RefuseTagWrite(path,
                           std::string("libFLAC meldet ") + (*flac.FLAC__Metadata_ChainStatusString)[status] + ".");
    }
}

// The file's comment block; a new one after the stream info when it has none.
FLAC__StreamMetadata* CommentBlock(const FlacFunctions& flac, const std::string& path, FLAC__Metadata_Chain* chain) {
    const std::unique_ptr<FLAC__Metadata_Iterator, IteratorDelete> blocks(flac.FLAC__metadata_iterator_new(),
                                                                          IteratorDelete{&flac});
    if (!blocks) RefuseTagWrite(path, "kein Speicher.");
    flac.FLAC__metadata_iterator_init(blocks.get(), chain);
    do {
        if (flac.FLAC__metadata_iterator_get_block_type(blocks.get()) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
            return flac.FLAC__metadata_iterator_get_block(blocks.get());
    } while (flac.FLAC__metadata_iterator_next(blocks.get()));
    // Back to the first block: FLAC requires the stream info there, so the new block goes directly
    // behind it.
    flac.FLAC__metadata_iterator_init(blocks.get(), chain);
    FLAC__StreamMetadata* block = flac.FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!block || !flac.FLAC__metadata_iterator_insert_block_after(blocks.get(), block)) {
        // The chain takes the block over only when the insert succeeds; until then it must be
        // deleted here.
        if (block) flac.FLAC__metadata_object_delete(block);
        RefuseTagWrite(path, "kein Speicher.");
    }
    return block;
}

}  // namespace

void WriteFlacComments(const std::string& path, const TagFields& fields) {
    const FlacFunctions* library = FlacLibrary().Functions();
    if (!library) RefuseTagWrite(path, MissingLibraryReason(FlacLibrary()));
    const FlacFunctions& flac = *library;
    const std::unique_ptr<FLAC__Metadata_Chain, ChainDelete> chain(flac.FLAC__metadata_chain_new(), ChainDelete{&flac});
    if (!chain) RefuseTagWrite(path, "kein Speicher.");
    if (!flac.FLAC__metadata_chain_read(chain.get(), path.c_str())) RefuseForChain(flac, path, chain.get());
    FLAC__StreamMetadata* comments = CommentBlock(flac, path, chain.get());
    for (const TagField& field : fields) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        // Every entry with the field's name is removed before one is appended, so a name that
        // occurs twice in fields keeps its last value. A negative result means failure; 0 just
        // means that none matched.
        if (flac.FLAC__metadata_object_vorbiscomment_remove_entries_matching(comments, field.first.c_str()) < 0 ||
            !flac.FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, field.first.c_str(),
                                                                           field.second.c_str()))
            RefuseTagWrite(path, "kein Speicher.");
        // The block takes the entry over.
        if (!flac.FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false)) {
            free(entry.entry);
            RefuseTagWrite(path, "kein Speicher.");
        }
    }
    // Moves the padding blocks to the end and merges them, giving grown comments the most room to
    // be written in place.
    flac.FLAC__metadata_chain_sort_padding(chain.get());
    if (!flac.FLAC__metadata_chain_write(chain.get(), true, true)) RefuseForChain(flac, path, chain.get());
}

}  // namespace rova::tags
