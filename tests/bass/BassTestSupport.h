#pragma once
// Helpers of the BASS tests: the folders of the doubles and fixtures, a private temporary folder
// for the loader's copies, and the script of the double that the loader loaded.
#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "BassDouble.h"
#include "support/TestTools.h"

namespace rova::test {

// bass_tests sits beside the scripted double.
inline std::string DoubleFolder() {
    return BinaryFolder();
}
// Our real libraries: the build's bin/ folder, one up from the double.
inline std::string RealLibraryFolder() {
    const std::string folder = BinaryFolder();
    return folder.substr(0, folder.rfind('/'));
}
inline std::string FixtureFolder(const std::string& variant) {
    return RealLibraryFolder() + "/bass_fixtures/" + variant;
}

// Points the temporary folder (TMPDIR) at a folder of its own while it lives.
class ScopedTempFolder {
public:
    ScopedTempFolder() { setenv("TMPDIR", FFolder.Path().c_str(), 1); }
    ~ScopedTempFolder() { unsetenv("TMPDIR"); }
    const TempDir& Folder() const { return FFolder; }

private:
    TempDir FFolder;
};

// The script and log of the double in `folder` (the same instance the loader mapped).
class DoubleScript {
public:
    explicit DoubleScript(const std::string& folder = DoubleFolder())
        : FHandle(dlopen((folder + "/libbass.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        Call<void (*)()>("Double_Reset")();
    }
    ~DoubleScript() {
        if (FHandle) dlclose(FHandle);
    }
    void AddInput(const char* name, DWORD state) {
        Call<void (*)(const char*, DWORD)>("Double_AddInput")(name, state);
    }
    void Script(const char* function, DWORD result, int error = 0) {
        Call<void (*)(const char*, DWORD, int)>("Double_Script")(function, result, error);
    }
    void SetError(int error) { Call<void (*)(int)>("Double_SetError")(error); }
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        std::istringstream lines(Call<const char* (*)()>("Double_Calls")());
        for (std::string line; std::getline(lines, line);) calls.push_back(line);
        return calls;
    }
    // Only the calls of one function.
    std::vector<std::string> CallsOf(const std::string& function) {
        std::vector<std::string> matching;
        for (const auto& call : Calls())
            if (call == function || call.rfind(function + " ", 0) == 0) matching.push_back(call);
        return matching;
    }

private:
    template <typename F>
    F Call(const char* name) {
        return reinterpret_cast<F>(dlsym(FHandle, name));
    }
    void* FHandle;
};

}  // namespace rova::test
