#include "audio/RovaxWrapperLibrary.h"

#include "platform/LibraryBinding.h"

namespace rova {

namespace {

// Never destroyed: a capture source released late at exit still finds its entry points.
BoundLibrary<RovaxWrapperFunctions>& Library() {
    static auto* library = new BoundLibrary<RovaxWrapperFunctions>(RovaxWrapperLibrary::FileName);
    return *library;
}

}  // namespace

void RovaxWrapperFunctions::Bind(LibraryBinding& b, RovaxWrapperFunctions& f) {
    // None is required: an entry point the library lacks stays null.
    b.Bind(f.DSW_Init, "DSW_Init", false);
    b.Bind(f.DSW_Term, "DSW_Term", false);
    b.Bind(f.DSW_InitOutputDevice, "DSW_InitOutputDevice", false);
    b.Bind(f.DSW_InitOutputBuffer, "DSW_InitOutputBuffer", false);
    b.Bind(f.DSW_StartOutput, "DSW_StartOutput", false);
    b.Bind(f.DSW_StopOutput, "DSW_StopOutput", false);
    b.Bind(f.DSW_RestartOutput, "DSW_RestartOutput", false);
    b.Bind(f.DSW_GetOutputStatus, "DSW_GetOutputStatus", false);
    b.Bind(f.DSW_WriteBlock, "DSW_WriteBlock", false);
    b.Bind(f.DSW_ZeroEmptySpace, "DSW_ZeroEmptySpace", false);
    b.Bind(f.DSW_QueryOutputSpace, "DSW_QueryOutputSpace", false);
    b.Bind(f.DSW_Enumerate, "DSW_Enumerate", false);
    b.Bind(f.DSW_InitInputDevice, "DSW_InitInputDevice", false);
    b.Bind(f.DSW_InitInputBuffer, "DSW_InitInputBuffer", false);
    b.Bind(f.DSW_StartInput, "DSW_StartInput", false);
    b.Bind(f.DSW_StopInput, "DSW_StopInput", false);
    b.Bind(f.DSW_ReadBlock, "DSW_ReadBlock", false);
    b.Bind(f.DSW_QueryInputFilled, "DSW_QueryInputFilled", false);
    b.Bind(f.DSW_WaitInputFilled, "DSW_WaitInputFilled", false);
    b.Bind(f.DSW_QueryInputDropped, "DSW_QueryInputDropped", false);
}

bool RovaxWrapperLibrary::Load() {
    // Tried once, at start-up or first use.
    static const bool loaded = Library().Load();
    return loaded;
}

const RovaxWrapperFunctions& RovaxWrapperLibrary::Functions() { return Library().Functions(); }

}  // namespace rova
