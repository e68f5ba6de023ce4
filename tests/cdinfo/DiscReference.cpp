#include "cdinfo/DiscReference.h"

#include <discid/discid.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CdDriveList.h"
#include "support/TestTools.h"

namespace rova::test {

namespace {

constexpr int kLeadIn = 150;


std::string Msf(int frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
    return text;
}

}  // namespace

ReferenceToc ReadWithCdInfo(const std::string& image) {
    const CommandResult result =
        RunCommand({"cd-info", "--no-header", "--no-device-info", "--no-cddb", "-q", "-A", "-I", "--cue-file=" + image});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // "  2: 00:06:00  000300 audio  false ..." and "170: 00:25:26  001751 leadout ..."
    ReferenceToc toc;
    std::istringstream lines(result.out);
    for (std::string text; std::getline(lines, text);) {
        int track = 0, minutes = 0, seconds = 0, frames = 0;
        char kind[16] = {};
        if (std::sscanf(text.c_str(), " %d: %2d:%2d:%2d %*d %15s", &track, &minutes, &seconds, &frames, kind) != 5)
            continue;
        const int at = minutes * 4500 + seconds * 75 + frames;
        if (std::string(kind) == "leadout") {
            toc.leadOut = at;
        } else {
            toc.starts.push_back(at);
            toc.audio.push_back(std::string(kind) == "audio");
        }
    }
    EXPECT_GT(toc.leadOut, 0) << "cd-info printed no lead-out:\n" << result.out;
    return toc;
}

std::string LibdiscidFreedbId(const std::vector<int>& starts, int leadOut) {
    std::vector<int> offsets{leadOut};
    offsets.insert(offsets.end(), starts.begin(), starts.end());
    DiscId* disc = discid_new();
    std::string id;
    if (discid_put(disc, 1, static_cast<int>(starts.size()), offsets.data())) id = discid_get_freedb_id(disc);
    discid_free(disc);
    EXPECT_FALSE(id.empty()) << "libdiscid refused the offsets";
    return id;
}

int DriveIndexOf(const std::string& image) {
    const auto drives = cd::ListCdDrives();
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].image && drives[i].device == image) return static_cast<int>(i);
    return -1;
}

std::string WriteSilentImage(const std::string& folder, const std::string& name, const std::vector<int>& starts,
                             int leadOut) {
    std::ofstream cue(folder + "/" + name + ".cue", std::ios::trunc);
    cue << "FILE \"" << name << ".bin\" BINARY\n";
    for (size_t i = 0; i < starts.size(); ++i) {
        char header[48];
        std::snprintf(header, sizeof header, "  TRACK %02zu AUDIO\n", i + 1);
        cue << header << "    INDEX 01 " << Msf(starts[i] - kLeadIn) << "\n";
    }
    const std::string bin = folder + "/" + name + ".bin";
    std::ofstream(bin, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(bin, static_cast<uintmax_t>(leadOut - kLeadIn) * 2352);
    return folder + "/" + name + ".cue";
}

}  // namespace rova::test
