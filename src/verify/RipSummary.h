#pragma once
// The one German sentence that sums up a rip's AccurateRip verdicts, for the window's message and
// the log's last line.
#include <string>
#include <vector>

#include "verify/TrackVerdict.h"

namespace rova::verify {

struct NumberedVerdict {
    int number = 0;  // the track's number on the disc
    TrackVerdict verdict;
};

std::string AccurateRipSummary(const std::vector<NumberedVerdict>& verdicts);

// A list of track numbers in German: "3", "3 und 7", "2, 3 und 7".
std::string GermanNumberList(const std::vector<int>& numbers);

}  // namespace rova::verify
