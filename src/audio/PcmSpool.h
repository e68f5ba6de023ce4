#pragma once
// PCM parked between a reader and an encoder that runs later, e.g. the tracks of a CD read in one
// pass and encoded by several sinks at once. The PCM waits in an unlinked temporary file: the page
// cache holds it while memory allows, the process's memory stays small however far the encoders
// lag, and nothing is left behind when the program ends in any way.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova {

// One stretch of PCM. Append from one thread; ReadAt from any thread for bytes already appended.
class TPcmSpool {
public:
    // The temporary file lives in `folder` (so it is on the disk the output goes to).
    // Raises EFCreateError when it cannot be created.
    explicit TPcmSpool(const std::string& folder);
    ~TPcmSpool();
    TPcmSpool(const TPcmSpool&) = delete;
    TPcmSpool& operator=(const TPcmSpool&) = delete;

    // Raises EACSException when the bytes cannot be written (disk full).
    void Append(const void* data, int64_t bytes);
    // Copies at most `bytes` from `offset`; fewer only at the end.
    int ReadAt(int64_t offset, void* buffer, int bytes) const;
    int64_t Size() const { return FSize.load(); }

    int BitsPerSample = 16;
    int Channels = 2;
    int SampleRate = 44100;

private:
    int FHandle = -1;
    std::atomic<int64_t> FSize{0};
};

// A sink that appends its input's PCM (and format) to a spool.
class TSpoolOut : public TACSOutput {
public:
    using TACSOutput::TACSOutput;
    ~TSpoolOut() override;
    // Only while idle.
    void SetSpool(std::shared_ptr<TPcmSpool> spool) { FSpool = std::move(spool); }
    // Sees each block as it goes into the spool, on the sink's worker. Set only while idle.
    std::function<void(const char* pcm, int bytes)> OnBlock;

protected:
    bool OutputChunk(bool abort) override;
    void FinishOutput() override;
    void PrepareOutput() override;

private:
    std::shared_ptr<TPcmSpool> FSpool;
    std::vector<char> FBuffer;
};

// A source that plays a spool back from its start, in the spool's format.
class TSpoolIn : public TACSInput {
public:
    explicit TSpoolIn(std::shared_ptr<const TPcmSpool> spool, TComponent* owner = nullptr);
    // A sink reading from this source ends its run while the source is whole.
    ~TSpoolIn() override { NotifyRemoval(); }

    int GetBitsPerSample() override { return FSpool->BitsPerSample; }
    int GetChannels() override { return FSpool->Channels; }
    int GetSampleRate() override { return FSpool->SampleRate; }
    int ReadData(void* buffer, int bufferSize) override;
    void OpenInput() override;
    void CloseInput() override;

private:
    std::shared_ptr<const TPcmSpool> FSpool;
};

}  // namespace rova
