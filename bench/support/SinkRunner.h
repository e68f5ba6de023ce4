#pragma once

#include <string>

#include "audio/ACS_Classes.h"

namespace rova::bench {

// Runs one sink to the end of its source and waits for OnDone; a failed run aborts the
// benchmark, as its figures would mean nothing.
void RunToEnd(TACSOutput& sink);

// A file in the benchmarks' scratch folder beside the executable (created on first use).
std::string ScratchPath(const std::string& name);

}  // namespace rova::bench
