/*
 * Binds the BASS library per instance and offers each function the program calls as a typed
 * pointer. LoadBass gets the path, opens the file, lets the shared binding resolve the names in
 * BassProcs and then passes the capture devices to the module. The BASS_ functions look their
 * entry up by enum value and raise EBass while it is unbound, so LoadBass has to come first.
 * CheckBassVersion uses both such an entry and the version block that TBASS_VersionInfo reads from
 * the library file.
 */
#include "bass/Bass_Dynamic.h"

#include <cstdio>
#include <filesystem>

#include "bass/ElfSection.h"
#include "bass/BassLibraryInstances.h"
#include "bass/CaptureDevicesForBass.h"
#include "platform/DynamicLibrary.h"

namespace rova::bass {

// Built from the same macro list as BassFunction, so a record's position equals its enum value;
// Typed and BassEntry index by that. More than 100 names would not compile, and fewer would leave
// trailing records with a null Name.
const std::array<TProcRec, 100> BassProcs = {{
#define ROVA_PROC_RECORD(name) {BassFunction::name, #name},
    ROVA_BASS_NAMES(ROVA_PROC_RECORD)
#undef ROVA_PROC_RECORD
}};

namespace {

BassLibraryInstances& Binding() {
    static BassLibraryInstances binding(
        kBassFileName,
        [] {
            std::vector<const char*> names;
            for (const auto& proc : BassProcs) names.push_back(proc.Name);
            return names;
        }(),
        kBassInstances, [](const std::string& message) { return std::make_exception_ptr(EBass(message)); });
    return binding;
}

uint16_t LowWord(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
uint16_t HighWord(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}

std::string VersionMessage(const std::string& version) {
    return "Incorrect Bass library version loaded: " + version;
}

// Turns an untyped entry into a callable pointer, raising instead of returning null. The compiler
// cannot check that Entry fits the function, so the type and the enum value must be changed
// together.
template <typename Entry>
Entry Typed(BassFunction function, int instance) {
    void* entry = BassEntry(function, instance);
    if (!entry)
        throw EBass(std::string("Bass function not loaded : ") +
                    BassProcs[static_cast<size_t>(function)].Name);
    return reinterpret_cast<Entry>(entry);
}

}  // namespace

std::string BassLibraryPath(int instance, bool makeCopy) {
    return Binding().LibraryPath(instance, makeCopy, true);
}

void LoadBass(int instance) {
    BassLibraryInstances& binding = Binding();
    BassLibraryInstances::Instance& state = binding.At(instance);
    const std::string path = BassLibraryPath(instance, true);
    void* handle = DynamicLibrary::Open(path);
    if (const int missing = binding.Loaded(instance, handle); missing > 0) {
        // A broken private copy gets one more chance: delete it and copy afresh.
        std::error_code ignored;
        if (instance >= 1 && std::filesystem::exists(path, ignored) && state.RetryAllowed) {
            state.RetryAllowed = false;
            // The module has to be closed before the retry, because dlopen on a path that is still
            // loaded would hand back the old module. ReloadPending is still set after a first
            // failed bind, so the fresh handle is bound even if it has the same value.
            DynamicLibrary::Close(handle);
            YieldProcessor();
            std::filesystem::remove(path, ignored);
            YieldProcessor();
            LoadBass(instance);
            return;
        }
        throw EBass("Load Bass error count = " + std::to_string(missing));
    }
    // A file that did not open arrives here, since Loaded returns 0 for a null handle; the retry
    // above covers missing names only.
    if (!binding.IsLoaded(instance)) throw EBass("Library not loaded : " + BassLibraryPath(instance, false));
    HandCaptureDevicesTo(state.handle);
}

void UnloadBass(int instance) {
    Binding().Unload(instance);
}
void UnbindBass(int instance) {
    // Forgets the handle without closing it, unlike UnloadBass.
    Binding().Unbind(instance);
}

int32_t BassLoadCount(int instance) {
    return Binding().At(instance).LoadCount;
}
bool BassReloadPending(int instance) {
    return Binding().At(instance).ReloadPending;
}

void* BassEntry(BassFunction function, int instance) {
    return Binding().Entry(static_cast<size_t>(function), instance);
}

void CheckBassVersion(int instance) {
    const uint32_t version = BASS_GetVersion(instance)();
    if (LowWord(version) != 2 && HighWord(version) != 0)
        throw EBass(
            VersionMessage(std::to_string(LowWord(version)) + "." + std::to_string(HighWord(version))));
    const TBASS_VersionInfo info(Binding().At(instance).handle);
    if (info.Valid() && info.FileVersionMS() < 0x20000) throw EBass(VersionMessage(info.FileVersionText()));
}

TBASS_VersionInfo::TBASS_VersionInfo(void* module) : FFileName(DynamicLibrary::FileName(module)) {
    if (!FFileName.empty()) ReadVersionBlock();
}

void TBASS_VersionInfo::ReadVersionBlock() {
    FValid = false;
    const auto block = ReadElfSection(FFileName, ROVA_VERSION_SECTION);
    FSize = block ? static_cast<uint32_t>(block->size()) : 0;
    if (FSize == 0) return;
    // The block is kept in the object because FixedFileInfo returns a pointer into it, which must
    // not be used after the object is gone.
    FBlock = *block;
    FValid = true;
}

const RovaFixedFileInfo* TBASS_VersionInfo::FixedFileInfo() const {
    // The size is tested before the cast so that the signature and version fields lie inside the
    // block.
    if (!FValid || FBlock.size() < sizeof(RovaFixedFileInfo)) return nullptr;
    const auto* info = reinterpret_cast<const RovaFixedFileInfo*>(FBlock.data());
    return info->signature == ROVA_VERSION_SIGNATURE ? info : nullptr;
}

TBASS_VersionInfo::TFileVersion TBASS_VersionInfo::FileVersion() const {
    const RovaFixedFileInfo* info = FixedFileInfo();
    return info ? TFileVersion{info->fileVersionMS, info->fileVersionLS} : TFileVersion{0, 0};
}

std::string TBASS_VersionInfo::FileVersionText() const {
    const TFileVersion version = FileVersion();
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", HighWord(version.MS), LowWord(version.MS),
                  HighWord(version.LS), LowWord(version.LS));
    return text;
}

// Returns the pointer only; the caller's second pair of parentheses makes the call. The lookup
// happens anew each time, so a pointer must not be kept across an unload or reload of the
// instance.
BASS_Init_t BASS_Init(int instance) {
    return Typed<BASS_Init_t>(BassFunction::BASS_Init, instance);
}
BASS_Free_t BASS_Free(int instance) {
    return Typed<BASS_Free_t>(BassFunction::BASS_Free, instance);
}
BASS_GetVersion_t BASS_GetVersion(int instance) {
    return Typed<BASS_GetVersion_t>(BassFunction::BASS_GetVersion, instance);
}
BASS_ErrorGetCode_t BASS_ErrorGetCode(int instance) {
    return Typed<BASS_ErrorGetCode_t>(BassFunction::BASS_ErrorGetCode, instance);
}
BASS_RecordInit_t BASS_RecordInit(int instance) {
    return Typed<BASS_RecordInit_t>(BassFunction::BASS_RecordInit, instance);
}
BASS_RecordFree_t BASS_RecordFree(int instance) {
    return Typed<BASS_RecordFree_t>(BassFunction::BASS_RecordFree, instance);
}
BASS_RecordGetInputName_t BASS_RecordGetInputName(int instance) {
    return Typed<BASS_RecordGetInputName_t>(BassFunction::BASS_RecordGetInputName, instance);
}
BASS_RecordGetInput_t BASS_RecordGetInput(int instance) {
    return Typed<BASS_RecordGetInput_t>(BassFunction::BASS_RecordGetInput, instance);
}
BASS_RecordSetInput_t BASS_RecordSetInput(int instance) {
    return Typed<BASS_RecordSetInput_t>(BassFunction::BASS_RecordSetInput, instance);
}
BASS_RecordStart_t BASS_RecordStart(int instance) {
    return Typed<BASS_RecordStart_t>(BassFunction::BASS_RecordStart, instance);
}
BASS_ChannelGetLevel_t BASS_ChannelGetLevel(int instance) {
    return Typed<BASS_ChannelGetLevel_t>(BassFunction::BASS_ChannelGetLevel, instance);
}
BASS_ChannelStop_t BASS_ChannelStop(int instance) {
    return Typed<BASS_ChannelStop_t>(BassFunction::BASS_ChannelStop, instance);
}
BASS_StreamFree_t BASS_StreamFree(int instance) {
    return Typed<BASS_StreamFree_t>(BassFunction::BASS_StreamFree, instance);
}
BASS_StreamPlay_t BASS_StreamPlay(int instance) {
    return Typed<BASS_StreamPlay_t>(BassFunction::BASS_StreamPlay, instance);
}

}  // namespace rova::bass
