// Every case of the BASS tests starts from the state a fresh program has, so the cases hold also
// when the whole program runs them one after another in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bass/BassLibraryInstances.h"
#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"

namespace rova::bass {
namespace {

// Releases every load of one library instance; an instance the library does not keep raises:
// nothing to release then.
void Release(int instance, const std::function<int32_t(int)>& loadCount,
             const std::function<void(int)>& unload) {
    try {
        for (int loads = loadCount(instance); loads > 0; --loads) unload(instance);
    } catch (const std::exception&) {
    }
}

// The BASS libraries (real ones, doubles, variants and instance copies) mapped right now.
std::vector<std::string> MappedBassLibraries() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.compare(path.rfind('/') + 1, 7, "libbass") == 0)
                static_cast<std::vector<std::string>*>(data)->push_back(path);
            return 0;
        },
        &paths);
    return paths;
}

// A load whose binding failed keeps its module mapped without counting it (so the next load binds
// again), and each such attempt holds one more reference; the bindings forget these handles when
// they restart. A fresh program has none of them mapped: drop references until every BASS library
// is gone. Add-ons hold the core library, so this repeats until
// a round releases nothing more.
void UnmapBassLibraries() {
    for (bool released = true; released;) {
        released = false;
        for (const auto& path : MappedBassLibraries()) {
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!handle) continue;
            dlclose(handle);  // the reference just taken
            if (dlclose(handle) == 0) released = true;
        }
    }
}

class FreshBassState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        for (int instance = 0; instance < kBassInstances; ++instance) {
            Release(instance, BassWmaLoadCount, UnloadBassWma);
            Release(instance, BassCDLoadCount, UnloadBassCD);
            Release(instance, BassLoadCount, UnloadBass);
        }
        BassLibraryInstances::RestartAll();
        UnmapBassLibraries();
        BassDir.clear();
        BassInstance = 0;
        BassLoaded = BassCDLoaded = BassWmaLoaded = false;
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshBassState);
    return true;
}();

}  // namespace
}  // namespace rova::bass
