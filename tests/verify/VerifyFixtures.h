#pragma once
// What the verification tests share: track PCM from disc images, checksums from the reference
// tool, dBAR files built from known rips, and a stand-in database serving them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cddb/LocalHttpServer.h"
#include "support/DiscImage.h"
#include "support/TestTools.h"
#include "verify/DbarReply.h"
#include "verify/DiscToc.h"
#include "verify/TrackChecksums.h"

namespace rova::test {

// The table of contents of an image WriteDiscImage makes from `tracks`.
verify::DiscToc ImageToc(const std::vector<DiscTrack>& tracks);

// Our checksums of one track's bytes, fed in one piece.
verify::TrackChecksums ChecksumsOf(const std::string& pcm, verify::TrackPosition position);

// accuraterip-checksum (whipper's reference tool) on `pcm` as a WAV file: version 1 or 2,
// track `number` of `total`.
uint32_t ReferenceChecksum(const std::string& pcm, int version, int number, int total);

// A database block that knows the rips in `sums` (one per audio track) with `confidence`;
// v2 checksums when `version2`, else v1.
verify::DbarBlock BlockOf(const verify::DiscToc& toc, const std::vector<verify::TrackChecksums>& sums,
                          int confidence, bool version2);
// The bytes of a dBAR file holding `blocks`.
std::string DbarBytes(const std::vector<verify::DbarBlock>& blocks);

// Our checksums of every audio track of the image made from `tracks`.
std::vector<verify::TrackChecksums> ImageChecksums(const std::vector<DiscTrack>& tracks);

// The audio of the whole image made from `tracks`.
std::string DiscBytes(const std::vector<DiscTrack>& tracks);
// Samples `from` to `to` (exclusive) of `disc`, zeros where they lie beyond its ends.
std::string SamplesWithZeros(const std::string& disc, int64_t from, int64_t to);
// What a drive with read offset `offset` delivers for the disc: every sample `offset` samples late.
std::string DriveDelivers(const std::string& disc, int offset);

// A stand-in database: answers the path of a known dBAR file with its bytes, anything else 404.
class DatabaseServer {
public:
    explicit DatabaseServer(std::map<std::string, HttpAnswer> answers);
    // "http://127.0.0.1:PORT/accuraterip"
    std::string BaseUrl() const;
    std::vector<std::string> Targets() const { return FServer->Targets(); }

private:
    std::unique_ptr<LocalHttpServer> FServer;
};

// An image of `tracks` read by a drive with read offset `offset`, offered as a drive.
class ShiftedImage {
public:
    ShiftedImage(const std::vector<DiscTrack>& tracks, int offset);
    std::string Drive() const { return std::to_string(FDrive); }
    // The image's audio, to change after the fact.
    std::string AudioFile() const { return FFolder.File("disc.bin"); }

private:
    TempDir FFolder;
    std::string FCue;
    ScopedCdImages FImages;
    int FDrive = -1;
};

// The rova tool of this build with `args`.
CommandResult Rova(const std::vector<std::string>& args);

// The request path of a disc's dBAR file below a base URL ("/accuraterip/a/d/5/dBAR-….bin").
std::string DbarPath(const verify::DiscToc& toc);

}  // namespace rova::test
