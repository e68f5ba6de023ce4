#pragma once
// Loading shared libraries at run time by file name: the executable's folder first, then our
// private library folder when the program is installed, then the system search path. A name with a
// slash is loaded from exactly that path.
#include <string>
#include <vector>

namespace rova {

class DynamicLibrary {
public:
    // dlopen handle, or nullptr when the library is found nowhere (or fails to load).
    static void* Open(const std::string& fileName);
    static void* Symbol(void* handle, const char* name);
    // True when the library was released (dlclose succeeded).
    static bool Close(void* handle);
    // Path the library was loaded from; empty when it cannot be told.
    static std::string FileName(void* handle);

    // Folder of the running executable (from /proc/self/exe), without a trailing slash.
    static std::string ExecutableFolder();
    // Folder of our own libraries in an installed program (bin/../lib/rova-recorder); empty when
    // there is none, as in the build folder, where they lie beside the executable.
    static std::string PrivateLibraryFolder();
    // Where our own libraries lie: the private folder when installed, else the executable's folder.
    static std::string LibraryFolder();

    // Tests: search only these folders, and the system path only if `systemFallback`.
    static void SetSearchOverride(const std::vector<std::string>& folders, bool systemFallback);
    static void ClearSearchOverride();
};

}  // namespace rova
