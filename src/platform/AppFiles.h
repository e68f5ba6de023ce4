#pragma once
// Where the program keeps the files that belong beside the executable (RecConfig.xml, tmp.rova):
// the executable's folder when it is writable, else $XDG_CONFIG_HOME/rova-recorder.
#include <string>

namespace rova {

// Full path for `fileName`; creates the configuration folder when that is the one chosen.
std::string AppFilePath(const std::string& fileName);

}  // namespace rova
