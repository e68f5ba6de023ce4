#pragma once
// The capture wrapper binding: the only file that knows the wrapper library's exported names.
// Loaded once by file name (the executable's folder first) and kept until the program ends.
#include "rovaxwrapper/rovaxwrapper.h"

namespace rova {

class LibraryBinding;

struct RovaxWrapperFunctions {
    static void Bind(LibraryBinding& binding, RovaxWrapperFunctions& functions);

    decltype(&::DSW_Init) DSW_Init = nullptr;
    decltype(&::DSW_Term) DSW_Term = nullptr;
    decltype(&::DSW_InitOutputDevice) DSW_InitOutputDevice = nullptr;
    decltype(&::DSW_InitOutputBuffer) DSW_InitOutputBuffer = nullptr;
    decltype(&::DSW_StartOutput) DSW_StartOutput = nullptr;
    decltype(&::DSW_StopOutput) DSW_StopOutput = nullptr;
    decltype(&::DSW_RestartOutput) DSW_RestartOutput = nullptr;
    decltype(&::DSW_GetOutputStatus) DSW_GetOutputStatus = nullptr;
    decltype(&::DSW_WriteBlock) DSW_WriteBlock = nullptr;
    decltype(&::DSW_ZeroEmptySpace) DSW_ZeroEmptySpace = nullptr;
    decltype(&::DSW_QueryOutputSpace) DSW_QueryOutputSpace = nullptr;
    decltype(&::DSW_Enumerate) DSW_Enumerate = nullptr;
    decltype(&::DSW_InitInputDevice) DSW_InitInputDevice = nullptr;
    decltype(&::DSW_InitInputBuffer) DSW_InitInputBuffer = nullptr;
    decltype(&::DSW_StartInput) DSW_StartInput = nullptr;
    decltype(&::DSW_StopInput) DSW_StopInput = nullptr;
    decltype(&::DSW_ReadBlock) DSW_ReadBlock = nullptr;
    decltype(&::DSW_QueryInputFilled) DSW_QueryInputFilled = nullptr;
    decltype(&::DSW_WaitInputFilled) DSW_WaitInputFilled = nullptr;
    decltype(&::DSW_QueryInputDropped) DSW_QueryInputDropped = nullptr;
};

class RovaxWrapperLibrary {
public:
    static constexpr const char* FileName = "librovaxwrapper.so";

    // Loads the library unless it was tried before (start-up, or first use); true when loaded.
    // Main thread.
    static bool Load();
    // Entry points by name; one the library lacks stays null.
    static const RovaxWrapperFunctions& Functions();
};

}  // namespace rova
