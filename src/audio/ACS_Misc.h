#pragma once
// The null sink: reads and discards, so a recording test can drive the level meters.
#include "audio/ACS_Classes.h"

namespace rova {

class TNULLOut : public TACSOutput {
public:
    using TACSOutput::TACSOutput;
    ~TNULLOut() override { ShutdownWorker(); }

protected:
    bool OutputChunk(bool abort) override;
    void FinishOutput() override;
    void PrepareOutput() override;

private:
    char ChunkBuffer[16384];
};

}  // namespace rova
