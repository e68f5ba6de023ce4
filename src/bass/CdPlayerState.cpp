/*
 * Holds one stream handle per drive and a single playing flag for the CD player. The calls go
 * OpenOutput, CreateStream, Start and finally Stop, which frees the stream and the output device.
 * They run through the entries of BassInstance, so the libraries must be loaded.
 */
#include "bass/CdPlayerState.h"

#include <string>

#include "bass/Bass_Dynamic.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"

namespace rova::bass {

namespace {

constexpr int kPlaybackDevice = 1;
constexpr DWORD kRate = 44100;
constexpr DWORD kCdStreamFlags = 0x10000;

}  // namespace

HSTREAM TCdPlayerState::StreamOf(int drive) const {
    return HasStreamEntry(drive) ? FStreams[static_cast<size_t>(drive)] : 0;
}

bool TCdPlayerState::OpenOutput(void* window) {
    // Only a driver error counts as failure; a device that is already initialised also makes
    // BASS_Init fail, yet it can be used.
    return FPlaying || BASS_Init(BassInstance)(kPlaybackDevice, kRate, 0, window, nullptr) ||
           BASS_ErrorGetCode(BassInstance)() != BASS_ERROR_DRIVER;
}

void TCdPlayerState::CreateStream(int drive, int track) {
    if (!HasStreamEntry(drive)) throw EBassCD("No stream entry for drive number " + std::to_string(drive));
    FStreams[static_cast<size_t>(drive)] =
        BASS_CD_StreamCreate(BassInstance)(static_cast<DWORD>(drive), static_cast<DWORD>(track), kCdStreamFlags);
    FPlaying = true;
}

bool TCdPlayerState::Start(int drive) const {
    return BASS_StreamPlay(BassInstance)(StreamOf(drive), 0, 0);
}

bool TCdPlayerState::Stop(int drive) {
    // With nothing playing, a pending BASS error still leads to the full clean-up.
    if (!FPlaying && BASS_ErrorGetCode(BassInstance)() == 0) return false;
    const HSTREAM stream = StreamOf(drive);
    BASS_ChannelStop(BassInstance)(stream);
    BASS_StreamFree(BassInstance)(stream);
    BASS_Free(BassInstance)();
    FPlaying = false;
    return true;
}

}  // namespace rova::bass
