#pragma once
// A recording channel: captures the chosen device on a thread of its own, keeps the peak of the
// latest block per side and hands every block to the caller's callback.
#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>

#include "Channels.h"

namespace rova::basslib {

class RecordChannel : public Channel {
public:
    // `pcm` is open for capture, 16-bit interleaved with `channels` (1 or 2) at `rate`.
    RecordChannel(snd_pcm_t* pcm, unsigned channels, unsigned rate, RECORDPROC proc, void* user);
    ~RecordChannel() override;

    // Starts the capture thread once the handle is known (the callback receives it).
    void Start(HRECORD handle);
    void Stop() override;
    DWORD Level() const override;
    bool FreedByStop() const override { return true; }

private:
    void Capture(HRECORD handle);

    snd_pcm_t* const FPcm;
    const unsigned FChannels;
    const unsigned FRate;
    const RECORDPROC FProc;
    void* const FUser;
    std::thread FThread;
    std::atomic<bool> FStopping{false};
    std::atomic<DWORD> FLevel{0};
};

}  // namespace rova::basslib
