#include "platform/ServerWaveIn.h"

#include <pulse/def.h>

#include <chrono>

namespace rova {

namespace {

// What the server holds back before it hands data on: like an ALSA period, a quarter of the
// half second an ALSA device buffers.
constexpr unsigned kFragmentMicroseconds = 125000;
// A wait for data ends when the buffer can be filled or on Interrupt; while data flows that comes
// first. Only a stream that ended, and so stays silent, is found by this timeout.
constexpr std::chrono::milliseconds kLongestWait(200);

MMRESULT ResultOfServerError(int error) {
    switch (error) {
        case PA_OK:
            return MMSYSERR_NOERROR;
        case PA_ERR_NOENTITY:
            return MMSYSERR_BADDEVICEID;
        case PA_ERR_INVALID:
        case PA_ERR_NOTSUPPORTED:
            return WAVERR_BADFORMAT;
        case PA_ERR_BUSY:
            return MMSYSERR_ALLOCATED;
        default:
            return MMSYSERR_ERROR;
    }
}

}  // namespace

std::unique_ptr<ServerWaveIn> ServerWaveIn::Connect(const std::string& address) {
    std::unique_ptr<ServerWaveIn> channel(new ServerWaveIn);
    if (!channel->FConnection.Connect(address)) return nullptr;
    return channel;
}

MMRESULT ServerWaveIn::Open(const std::string& source, const TWaveFormat& format) {
    FFrameBytes = format.BlockAlign;
    const pulseclient::RecordFormat recordFormat{format.BitsPerSample, static_cast<int>(format.SamplesPerSec),
                                                 format.Channels};
    return ResultOfServerError(FStream.Open(source, recordFormat, pulseclient::ReaderStallReserveBytes(recordFormat),
                                            kFragmentMicroseconds));
}

MMRESULT ServerWaveIn::Start() {
    if (FStream.Failed()) return MMSYSERR_ERROR;
    FStream.Start();
    return MMSYSERR_NOERROR;
}

bool ServerWaveIn::Fill(TWaveHeader& header, const std::function<bool()>& interrupted) {
    pulseclient::CaptureRing& ring = *FStream.Ring();
    while (header.BufferLength - header.BytesRecorded >= FFrameBytes && !interrupted()) {
        const size_t room = (header.BufferLength - header.BytesRecorded) / FFrameBytes * FFrameBytes;
        // The server's data comes in whole frames, so the ring holds whole frames.
        if (ring.WaitFilled(room, kLongestWait) == 0) {
            if (FStream.Failed()) return false;
            continue;
        }
        header.BytesRecorded += static_cast<uint32_t>(ring.Read(header.Data + header.BytesRecorded, room));
    }
    return true;
}

void ServerWaveIn::Stop() {
    FStream.Stop();
    FStream.Flush();
}

void ServerWaveIn::SetPaused(bool paused) {
    // Corked, the server captures nothing; what it sent before is still read.
    if (FStream.Failed()) return;
    if (paused)
        FStream.Stop();
    else
        FStream.Start();
}

uint64_t ServerWaveIn::DroppedBytes() const {
    const pulseclient::CaptureRing* ring = FStream.Ring();
    return ring ? ring->Dropped() : 0;
}

void ServerWaveIn::Interrupt() {
    if (pulseclient::CaptureRing* ring = FStream.Ring()) ring->Wake();
}

}  // namespace rova
