#include "audio/ACS_Misc.h"

namespace rova {

void TNULLOut::PrepareOutput() { Input()->OpenInput(); }

bool TNULLOut::OutputChunk(bool abort) {
    if (!FBusy.load()) return true;
    if (abort || !FCanOutput.load()) return false;
    return ReadInputLocked(ChunkBuffer, sizeof ChunkBuffer) > 0;
}

void TNULLOut::FinishOutput() {
    if (TACSInput* input = Input()) input->CloseInput();
}

}  // namespace rova
