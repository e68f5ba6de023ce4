#pragma once
// Our real libbass.so and libbasscd.so, opened by path from the build's bin/ folder; libbass.so
// numbers recording devices by this program's capture device list, as in the window.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "BassApi.h"
#include "BassTestSupport.h"
#include "bass/CaptureDevicesForBass.h"

namespace rova::test {

class RealBassLibraries {
public:
    RealBassLibraries()
        : FBass(dlopen((RealLibraryFolder() + "/libbass.so").c_str(), RTLD_NOW | RTLD_LOCAL)),
          FCd(dlopen((RealLibraryFolder() + "/libbasscd.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!FBass || !FCd) throw std::runtime_error(dlerror());
        bass::HandCaptureDevicesTo(FBass);
    }
    ~RealBassLibraries() {
        UnloadCd();
        dlclose(FBass);
    }
    RealBassLibraries(const RealBassLibraries&) = delete;
    RealBassLibraries& operator=(const RealBassLibraries&) = delete;

    // An entry point of libbass.so (or of libbasscd.so for BASS_CD_ names) with the given type.
    template <typename F>
    F Entry(const char* name) const {
        void* entry = dlsym(std::string(name).rfind("BASS_CD_", 0) == 0 ? FCd : FBass, name);
        if (!entry) throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<F>(entry);
    }
    void UnloadCd() {
        if (FCd) dlclose(FCd);
        FCd = nullptr;
    }
    int Error() const { return Entry<BASS_ErrorGetCode_t>("BASS_ErrorGetCode")(); }

private:
    void* FBass;
    void* FCd;
};

}  // namespace rova::test
