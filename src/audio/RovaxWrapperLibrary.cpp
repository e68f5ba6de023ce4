#include "audio/RovaxWrapperLibrary.h"

#include "platform/DynamicLibrary.h"

namespace rova {

namespace {

RovaxWrapperFunctions functions;

template <class Function>
void Bind(void* handle, Function& slot, const char* name) {
    slot = reinterpret_cast<Function>(DynamicLibrary::Symbol(handle, name));
}

void BindAll(void* h, RovaxWrapperFunctions& f) {
    Bind(h, f.DSW_Init, "DSW_Init");
    Bind(h, f.DSW_Term, "DSW_Term");
    Bind(h, f.DSW_InitOutputDevice, "DSW_InitOutputDevice");
    Bind(h, f.DSW_InitOutputBuffer, "DSW_InitOutputBuffer");
    Bind(h, f.DSW_StartOutput, "DSW_StartOutput");
    Bind(h, f.DSW_StopOutput, "DSW_StopOutput");
    Bind(h, f.DSW_RestartOutput, "DSW_RestartOutput");
    Bind(h, f.DSW_GetOutputStatus, "DSW_GetOutputStatus");
    Bind(h, f.DSW_WriteBlock, "DSW_WriteBlock");
    Bind(h, f.DSW_ZeroEmptySpace, "DSW_ZeroEmptySpace");
    Bind(h, f.DSW_QueryOutputSpace, "DSW_QueryOutputSpace");
    Bind(h, f.DSW_Enumerate, "DSW_Enumerate");
    Bind(h, f.DSW_InitInputDevice, "DSW_InitInputDevice");
    Bind(h, f.DSW_InitInputBuffer, "DSW_InitInputBuffer");
    Bind(h, f.DSW_StartInput, "DSW_StartInput");
    Bind(h, f.DSW_StopInput, "DSW_StopInput");
    Bind(h, f.DSW_ReadBlock, "DSW_ReadBlock");
    Bind(h, f.DSW_QueryInputFilled, "DSW_QueryInputFilled");
}

// Releases the library when the program ends.
struct LoadedLibrary {
    void* handle = DynamicLibrary::Open(RovaxWrapperLibrary::FileName);
    ~LoadedLibrary() {
        if (handle) DynamicLibrary::Close(handle);
    }
};

}  // namespace

bool RovaxWrapperLibrary::Load() {
    static const LoadedLibrary library;
    static const bool bound = [] {
        if (library.handle) BindAll(library.handle, functions);
        return library.handle != nullptr;
    }();
    return bound;
}

const RovaxWrapperFunctions& RovaxWrapperLibrary::Functions() {
    return functions;
}

}  // namespace rova
