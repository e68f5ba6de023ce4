#include "bass/bassCD_Dynamic.h"

#include "bass/Bass_Dynamic.h"
#include "bass/BassLibraryInstances.h"
#include "platform/DynamicLibrary.h"

namespace rova::bass {

namespace {

constexpr int kOnlyInstance = 0;

BassLibraryInstances& Binding() {
    static BassLibraryInstances binding(
        kBassCdFileName,
        {
#define ROVA_NAME(name) #name,
            ROVA_BASSCD_NAMES(ROVA_NAME)
#undef ROVA_NAME
        },
        1, [](const std::string& message) { return std::make_exception_ptr(EBassCD(message)); });
    return binding;
}

void RequireSingleInstance(int instance) {
    if (instance != kOnlyInstance) throw EBassCD("BassCD v2.0 does not support multiple instances.");
}

template <typename Entry>
Entry Typed(BassCdFunction function, int instance) {
    void* entry = BassCDEntry(function, instance);
    if (!entry)
        throw EBassCD(std::string("BassCD function not loaded : ") +
                      Binding().Names()[static_cast<size_t>(function)]);
    return reinterpret_cast<Entry>(entry);
}

}  // namespace

std::string BassCDLibraryPath(int instance, bool makeCopy) {
    RequireSingleInstance(instance);
    return Binding().LibraryPath(instance, makeCopy, false);
}

void LoadBassCD(int instance) {
    RequireSingleInstance(instance);
    CheckBassVersion(instance);
    BassLibraryInstances& binding = Binding();
    void* handle = DynamicLibrary::Open(BassCDLibraryPath(instance, true));
    if (const int missing = binding.Loaded(instance, handle); missing > 0)
        throw EBassCD("Load BassCD error count = " + std::to_string(missing));
    if (!binding.IsLoaded(instance)) throw EBassCD(std::string("Library not loaded : ") + kBassCdFileName);
}

void UnloadBassCD(int instance) {
    RequireSingleInstance(instance);
    Binding().Unload(instance);
}

void UnbindBassCD(int instance) {
    RequireSingleInstance(instance);
    Binding().Unbind(instance);
}

int32_t BassCDLoadCount(int instance) {
    RequireSingleInstance(instance);
    return Binding().At(instance).LoadCount;
}

void* BassCDEntry(BassCdFunction function, int instance) {
    RequireSingleInstance(instance);
    return Binding().Entry(static_cast<size_t>(function), instance);
}

BASS_CD_GetDriveLetter_t BASS_CD_GetDriveLetter(int instance) {
    return Typed<BASS_CD_GetDriveLetter_t>(BassCdFunction::BASS_CD_GetDriveLetter, instance);
}
BASS_CD_StreamCreate_t BASS_CD_StreamCreate(int instance) {
    return Typed<BASS_CD_StreamCreate_t>(BassCdFunction::BASS_CD_StreamCreate, instance);
}

}  // namespace rova::bass
