// Every case of the BASS tests starts from the state a fresh program has, so the cases hold also
// when the whole program runs them one after another in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>

#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/BassLibraryInstances.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"

namespace rova::bass {
namespace {

// Releases every load of one library instance, also the handle a failed load keeps open, and
// clears its entries; an instance the library does not keep raises: nothing to release then.
void Release(int instance, const std::function<int32_t(int)>& loadCount,
             const std::function<void(int)>& unload, const std::function<void(int)>& unbind) {
    try {
        for (int loads = std::max(loadCount(instance), 1); loads > 0; --loads) unload(instance);
        unbind(instance);
    } catch (const std::exception&) {
    }
}

class FreshBassState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        for (int instance = 0; instance < kBassInstances; ++instance) {
            Release(instance, BassWmaLoadCount, UnloadBassWma, UnbindBassWma);
            Release(instance, BassCDLoadCount, UnloadBassCD, UnbindBassCD);
            Release(instance, BassLoadCount, UnloadBass, UnbindBass);
        }
        BassDir.clear();
        BassInstance = 0;
        BassLoaded = BassCDLoaded = BassWmaLoaded = false;
        RecordModuleReady = false;
        RecordChannel = 0;
        CdPlaying = false;
        CdStreams.fill(0);
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshBassState);
    return true;
}();

}  // namespace
}  // namespace rova::bass
