#pragma once
// What a recording tells its user when captured audio was lost on the way to the file.
#include <string>

#include "audio/ACS_Classes.h"

namespace rova {

// A German sentence with the seconds that are missing from the recording `source` fed, or empty
// when nothing was lost (or the source is no capture source).
std::string CaptureLossNotice(const TACSInput* source);

}  // namespace rova
