#pragma once
// What tools we did not write say about a disc image, and TOC-only images for tests of the
// table of contents.
#include <string>
#include <vector>

namespace rova::test {

// Absolute frames (lead-in included), as cd-info lists them.
struct ReferenceToc {
    std::vector<int> starts;
    std::vector<bool> audio;
    int leadOut = 0;
};

// Runs cd-info on the image; fails the test (and returns an empty table) when it cannot.
ReferenceToc ReadWithCdInfo(const std::string& image);

// The CDDB/FreeDB id libdiscid computes for these absolute offsets.
std::string LibdiscidFreedbId(const std::vector<int>& starts, int leadOut);

// Position of the image in the shared CD drive list, or -1.
int DriveIndexOf(const std::string& image);

// A disc image of silent audio tracks starting at the given absolute frames and ending at
// `leadOut`; the .bin is sparse, so long discs cost no disk space. Returns the .cue path.
std::string WriteSilentImage(const std::string& folder, const std::string& name, const std::vector<int>& starts,
                             int leadOut);

}  // namespace rova::test
