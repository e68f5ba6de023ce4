#pragma once
// The build installed with `cmake --install` into a temporary prefix, and running what it
// installed with the build folder hidden (a private mount namespace lays an empty folder over it),
// so that nothing can come from the build tree.
#include <set>
#include <string>
#include <vector>

#include "support/TestTools.h"

namespace rova::test {

class InstalledTree {
public:
    InstalledTree();  // installs; check Ok() before use
    bool Ok() const { return FInstallLog.empty(); }
    const std::string& InstallLog() const { return FInstallLog; }

    // The root holds usr/ like a system's root, so that tree validators find their way.
    const std::string& Root() const { return FRoot.Path(); }
    std::string Prefix() const { return FRoot.Path() + "/usr"; }
    std::string Program(const std::string& name) const;  // path of an installed program
    std::string PrivateLibraryFolder() const;
    // Every installed file, relative to the prefix.
    std::set<std::string> Files() const;

private:
    TempDir FRoot;
    std::string FInstallLog;
};

// The build folder the tests run from.
std::string BuildFolder();

// `argv` run with the build folder hidden and `environment` ("NAME=value") added.
std::vector<std::string> WithBuildHidden(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment = {});

// Paths of the files a running process has mapped (from /proc/PID/maps).
std::set<std::string> MappedFiles(int pid);
// True when the process has a handler for `signal` (SigCgt in /proc/PID/status).
bool CatchesSignal(int pid, int signal);
// Paths of the shared objects whose initialisers ran, from LD_DEBUG=files logs in `folder`.
std::set<std::string> InitialisedObjects(const std::string& folder);
// The paths that lie inside `folder`.
std::set<std::string> Within(const std::set<std::string>& paths, const std::string& folder);

}  // namespace rova::test
