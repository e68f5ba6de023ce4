#include "bass/bass_funktions.h"

#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/BassLibraryInstances.h"
#include "bass/bassCD_Dynamic.h"

namespace rova::bass {

uint8_t BassInstance = 0;
bool BassLoaded = false;
bool BassCDLoaded = false;
bool BassWmaLoaded = false;

uint8_t LoadBassLibraries(std::string directory, uint8_t instanceSelector, bool withCD, bool withWma) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    BassDir = directory;
    if (instanceSelector <= 2) BassInstance = instanceSelector;
    uint8_t result = 0;
    // The callers show their own message for 0, so the exception's text goes no further.
    try {
        if (!BassLoaded) LoadBass(BassInstance);
        BassLoaded = true;
        result = 1;
        if (withCD) {
            if (!BassCDLoaded) LoadBassCD(BassInstance);
            BassCDLoaded = true;
            result = 2;
        }
        if (withWma) {
            if (!BassWmaLoaded) LoadBassWma(BassInstance);
            BassWmaLoaded = true;
            result = 3;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return result;
}

}  // namespace rova::bass
