#pragma once
// How a CD rip takes a track's failure, the same in the window and in `rova rip` (the text shown
// for it is SinkFailureText's).
#include <exception>

namespace rova {

// True when the failure means no file of the rip can be created in its folder: the rip ends there.
bool RipFailureEndsRip(const std::exception& failure);

}  // namespace rova
