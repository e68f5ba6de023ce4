#pragma once
// What ffprobe reads from a file we wrote. A failing ffprobe fails the test.
#include <string>

namespace rova::test {

// The value(s) of one entry ("format=duration", "stream=bit_rate", "format_tags=title"), one per
// line, without the last line end.
std::string ProbeEntry(const std::string& file, const std::string& entry);
// One tag of the container, e.g. "title".
std::string ProbeTag(const std::string& file, const std::string& key);
// The length in seconds; -1 when ffprobe fails.
double ProbeSeconds(const std::string& file);

}  // namespace rova::test
