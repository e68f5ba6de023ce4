#include "support/Probe.h"

#include <gtest/gtest.h>

#include "support/TestTools.h"

namespace rova::test {

std::string ProbeEntry(const std::string& file, const std::string& entry) {
    const auto result =
        RunCommand({"ffprobe", "-v", "error", "-show_entries", entry, "-of", "default=nw=1:nk=1", file});
    EXPECT_EQ(result.exitCode, 0) << file << ": " << result.err;
    std::string text = result.out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string ProbeTag(const std::string& file, const std::string& key) {
    return ProbeEntry(file, "format_tags=" + key);
}

double ProbeSeconds(const std::string& file) {
    const std::string seconds = ProbeEntry(file, "format=duration");
    return seconds.empty() ? -1 : std::stod(seconds);
}

}  // namespace rova::test
