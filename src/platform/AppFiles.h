#pragma once
// Where the program keeps the files that belong beside the executable (RecConfig.xml, tmp.rova):
// the executable's folder when it is writable and the program is not installed, else
// $XDG_CONFIG_HOME/rova-recorder.
#include <string>

namespace rova {

// Full path for `fileName`; creates the configuration folder when that is the one chosen.
std::string AppFilePath(const std::string& fileName);

// Tests: keep these files in `folder` instead (empty: back to normal), so that parallel test
// programs sharing one binary folder do not touch each other's files. Returns the previous one.
std::string SetAppFileFolderOverride(const std::string& folder);

}  // namespace rova
