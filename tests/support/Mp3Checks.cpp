#include "support/Mp3Checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/Probe.h"
#include "support/TestTools.h"

namespace rova::test {

namespace {

// The value of "KEY=value" in mutagen-inspect's listing.
std::string MutagenFrame(const std::string& file, const std::string& key) {
    const std::string listing = RunCommand({"mutagen-inspect", file}).out;
    const size_t at = listing.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + key.size() + 2;
    return listing.substr(start, listing.find('\n', start) - start);
}

}  // namespace

int64_t Mpg123DecodedFrames(const std::string& file) {
    const auto decoded = RunCommand({"mpg123", "-q", "-s", file});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    return static_cast<int64_t>(decoded.out.size() / 4);
}

void ExpectMp3TagsAndFrameReadEverywhere(const std::string& file, const std::string& title,
                                         const std::string& artist) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ProbeTag(file, "title"), title);
    EXPECT_EQ(ProbeTag(file, "artist"), artist);
    EXPECT_EQ(MutagenFrame(file, "TIT2"), title);
    EXPECT_EQ(MutagenFrame(file, "TPE1"), artist);
    const auto shown = RunCommand({"mpg123", "-t", "-v", "--long-tag", file});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.err.find(title), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find(artist), std::string::npos) << shown.err;

    const std::string bytes = ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 1024u);
    ASSERT_EQ(bytes.substr(0, 4), "ID3\x03");
    const auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at))); };
    const size_t audioStart = 10 + (byte(6) << 21 | byte(7) << 14 | byte(8) << 7 | byte(9));  // syncsafe size
    ASSERT_EQ(bytes.substr(bytes.size() - 128, 3), "TAG");
    if (std::ranges::all_of(title, [](unsigned char c) { return c < 0x80; })) {
        EXPECT_EQ(bytes.substr(bytes.size() - 125, std::min<size_t>(30, title.size())), title.substr(0, 30));
    }

    // The information frame is the first frame: "Info" or "Xing" within its side information.
    size_t tag = bytes.find("Info", audioStart);
    if (tag > audioStart + 64) tag = bytes.find("Xing", audioStart);
    ASSERT_LT(tag, audioStart + 64);
    const auto be32 = [&](size_t at) {
        return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    };
    const size_t audioBytes = bytes.size() - audioStart - 128;
    EXPECT_EQ(be32(tag + 12), audioBytes);   // the stream's byte count
    EXPECT_EQ(be32(tag + 148), audioBytes);  // the LAME tag's music length
}

}  // namespace rova::test
