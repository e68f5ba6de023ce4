#include "audio/ACS_Misc.h"

namespace rova {

void TNULLOut::PrepareOutput() { FInput->OpenInput(); }

bool TNULLOut::OutputChunk(bool abort) {
    if (!FBusy.load()) return true;
    if (abort || !FCanOutput.load()) return false;
    return FInput->ReadData(ChunkBuffer, sizeof ChunkBuffer) > 0;
}

void TNULLOut::FinishOutput() {
    if (FInput) FInput->CloseInput();
}

}  // namespace rova
