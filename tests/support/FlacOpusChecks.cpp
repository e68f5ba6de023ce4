#include "support/FlacOpusChecks.h"

#include <gtest/gtest.h>

#include "support/TestTools.h"

namespace rova::test {

std::string FlacDecoded(const std::string& file) {
    const CommandResult test = RunCommand({"flac", "-t", "-s", file});
    EXPECT_EQ(test.exitCode, 0) << test.err;
    EXPECT_EQ(test.err, "");
    const CommandResult decoded = RunCommand(
        {"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", file});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    return decoded.out;
}

std::string Metaflac(const std::string& file, const std::string& option) {
    const CommandResult run = RunCommand({"metaflac", option, file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

size_t OpusDecodedFrames(const std::string& file, int channels) {
    const CommandResult decoded =
        RunCommand({"opusdec", "--quiet", "--rate", "48000", "--force-wav", file, "-"});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    return decoded.out.size() > 44 ? (decoded.out.size() - 44) / (2 * static_cast<size_t>(channels)) : 0;
}

void ExpectValidOpus(const std::string& file) {
    const CommandResult info = RunCommand({"opusinfo", file});
    EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
    EXPECT_EQ(info.out.find("WARNING"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("ERROR"), std::string::npos) << info.out;
}

}  // namespace rova::test
