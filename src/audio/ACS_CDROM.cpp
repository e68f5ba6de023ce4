#include "audio/ACS_CDROM.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "CdDriveList.h"
#include "audio/CDRip.h"
#include "audio/CdReadOffset.h"
#include "platform/AppFiles.h"
#include "platform/IniFile.h"

namespace rova {

namespace {

using cdrip::CdRip;

constexpr int kSectorBytes = 2352;

// The library's settings: active drive 0, and the transport layer every non-95-family system gets.
void WriteRipSettings(const std::string& path) {
    try {
        WriteIniString(path, "CD-ROM", "nActive", "0");
        WriteIniString(path, "CD-ROM", "nTransportLayer", "1");
    } catch (const Exception&) {
        // The library falls back to exactly these values when it finds no file.
    }
}

int32_t ClampedBytes(int64_t sectors) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        sectors * kSectorBytes, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string TCDIn::SettingsFilePath() {
    return AppFilePath("tmp.rova");
}

TCDIn::TCDIn(TComponent* owner) : TACSInput(owner) {
    if (!cdrip::LoadCdRip())
        throw EACSException(std::string(cdrip::CdRipFileName()) + " could not be loaded.");
    const std::string settings = SettingsFilePath();
    WriteRipSettings(settings);
    CdRip().CR_Init(settings.c_str());
}

TCDIn::~TCDIn() {
    NotifyRemoval();  // a sink reading from this source ends its run while the source is whole
    if (Busy()) ResetInput();
}

void TCDIn::UseDrive() {
    std::lock_guard guard(FDriveLock);
    if (++FOpenCount == 1) CdRip().CR_SetActiveCDROM(FCurrentDrive);
}

void TCDIn::ReleaseDrive() {
    std::lock_guard guard(FDriveLock);
    if (FOpenCount > 0) --FOpenCount;
}

void TCDIn::SetCurrentDrive(int drive) {
    UseDrive();
    const int count = CdRip().CR_GetNumCDROM();
    if (drive >= 0 && drive < count) FCurrentDrive = drive;
    ReleaseDrive();
}

int TCDIn::DriveCount() {
    UseDrive();
    const int count = CdRip().CR_GetNumCDROM();
    ReleaseDrive();
    return count;
}

std::string TCDIn::DriveName() {
    CR_CDROMPARAMS parameters{};
    UseDrive();
    CdRip().CR_GetCDROMParameters(&parameters);
    ReleaseDrive();
    return std::string(parameters.lpszCDROMID,
                       strnlen(parameters.lpszCDROMID, sizeof parameters.lpszCDROMID));
}

int TCDIn::TrackCount() {
    UseDrive();
    const int count = CdRip().CR_ReadToc() == 0 ? CdRip().CR_GetNumTocEntries() : -1;
    ReleaseDrive();
    return count;
}

TCDTrackInfo TCDIn::TrackInfo(int track) {
    if (track < 1 || track > 255 || track > TrackCount()) throw EACSException("Track out of range.");
    UseDrive();
    const CR_TOCENTRY first = CdRip().CR_GetTocEntry(track - 1);
    const CR_TOCENTRY next = CdRip().CR_GetTocEntry(track);
    ReleaseDrive();
    const int64_t sectors = int64_t(next.dwStartSector) - int64_t(first.dwStartSector);
    TCDTrackInfo info;
    info.IsData = first.btFlag == 0x10 ? 0 : 1;
    info.Minutes = static_cast<uint8_t>(sectors / 4500);
    info.Seconds = static_cast<uint8_t>(sectors / 75 % 60);
    info.Frames = static_cast<uint8_t>(sectors % 75);
    return info;
}

void TCDIn::SetStartTrack(int track) {
    if (Busy()) throw EACSException("The component is buisy");
    FStartTrack = track;
    FStartPos = TCDMSF{track};
}

void TCDIn::SetEndTrack(int track) {
    if (Busy()) throw EACSException("The component is busy");
    FEndTrack = track;
    FEndPos = TCDMSF{track + 1};
}

TCDStatus TCDIn::DriveStatus() {
    int32_t status = 1;
    UseDrive();
    CdRip().CR_IsMediaLoaded(&status);
    const bool playing = CdRip().CR_IsAudioPlaying() != 0;
    ReleaseDrive();
    if (status != 0) return cdsNotReady;
    return playing ? cdsPlaying : cdsReady;
}

void TCDIn::SetReadOffset(int samples) {
    if (Busy()) throw EACSException("The component is busy");
    if (samples < -kMaxReadOffset || samples > kMaxReadOffset) throw EACSException("Read offset out of range");
    FReadOffset = samples;
}

int32_t TCDIn::AudioEndSector() {
    const int tracks = CdRip().CR_GetNumTocEntries();
    int next = FEndPos.Track - 1;
    while (next < tracks && CdRip().CR_GetTocEntry(next).btFlag == 0x10) ++next;
    return static_cast<int32_t>(CdRip().CR_GetTocEntry(next).dwStartSector);
}

void TCDIn::RangeSectors(int32_t& start, int32_t& end) {
    CdRip().CR_ReadToc();
    start = static_cast<int32_t>(CdRip().CR_GetTocEntry(FStartPos.Track - 1).dwStartSector);
    end = static_cast<int32_t>(CdRip().CR_GetTocEntry(FEndPos.Track - 1).dwStartSector);
}

int TCDIn::RangeByteCount() {
    if (Busy()) return FRangeBytes;
    int32_t start = 0;
    int32_t end = 0;
    UseDrive();
    RangeSectors(start, end);
    ReleaseDrive();
    return ClampedBytes(int64_t(end) - start);
}

void TCDIn::RefreshDrives() {
    cd::RefreshCdDrives();
    if (!cdrip::CdRipLoaded()) return;
    if (const auto refresh = CdRip().CR_RefreshDrives) refresh();
}

void TCDIn::EndRip() {
    if (const auto end = CdRip().CR_EndRip) end();
}

int TCDIn::UnreadableSectors() const {
    const auto count = CdRip().CR_GetNumberOfUnreadableSectors;
    return count ? count() : 0;
}

void TCDIn::OpenInput() {
    if (Busy()) throw EACSException("The component is busy");
    if (DriveStatus() == cdsNotReady) throw EACSException("The drive is not ready");
    const int tracks = TrackCount();
    if (FStartTrack < 1 || FStartTrack > tracks) throw EACSException("The start track out of range");
    if (!FForceDataTracks && TrackInfo(FStartTrack).IsData == 1)
        throw EACSException("Trying to rip a data track");
    if (FEndTrack + 1 < 1 || FEndTrack + 1 > tracks + 1) throw EACSException("The end track out of range");
    FSize = RangeByteCount();
    FBusy = true;
    BufStart = 1;
    BufEnd = 0;
    FPosition = 0;

    int32_t start = 0;
    int32_t end = 0;
    UseDrive();
    RangeSectors(start, end);
    FRangeBytes = ClampedBytes(int64_t(end) - start);
    FRipBufferSize = kRipBufferBytes;
    FShift.reset();
    if (FReadOffset != 0) {
        const OffsetReadPlan plan = PlanOffsetRead(start, end, std::max(AudioEndSector(), end), FReadOffset);
        start = plan.firstSector;
        end = plan.endSector;
        FShifted.clear();
        FShiftedTaken = 0;
        FShiftFinished = false;
        FShift = std::make_unique<TReadOffsetShift>(
            plan, [this](const uint8_t* pcm, size_t bytes) { FShifted.insert(FShifted.end(), pcm, pcm + bytes); });
    }
    // A range that cannot be opened would otherwise end at once as an empty, "successful" rip.
    if (CdRip().CR_OpenRipper(&FRipBufferSize, start, end) != CR_OK) {
        ReleaseDrive();
        FBusy = false;
        FSize = 0;
        throw EACSException("Die CD im Laufwerk lässt sich nicht lesen.");
    }
}

void TCDIn::RipChunk() {
    BufStart = 1;
    int32_t abort = 0;
    CdRip().CR_RipChunk(FRipBuffer.data(), &BufEnd, &abort);
    BufEnd = std::clamp<int32_t>(BufEnd, 0, kRipBufferBytes);
}

void TCDIn::RefillShifted() {
    if (FShiftedTaken < FShifted.size()) return;
    FShifted.clear();
    FShiftedTaken = 0;
    while (FShifted.empty() && !FShiftFinished) {
        RipChunk();
        if (BufEnd > 0) {
            FShift->Push(FRipBuffer.data(), static_cast<size_t>(BufEnd));
        } else {
            FShift->Finish();
            FShiftFinished = true;
        }
    }
}

int TCDIn::ReadData(void* buffer, int bufferSize) {
    if (!Busy()) throw EACSException("The Stream is not opened");
    if (FShift) {
        RefillShifted();
        const size_t n = std::min(static_cast<size_t>(std::max(bufferSize, 0)), FShifted.size() - FShiftedTaken);
        std::memcpy(buffer, FShifted.data() + FShiftedTaken, n);
        FShiftedTaken += n;
        FPosition += static_cast<int64_t>(n);
        return static_cast<int>(n);
    }
    if (BufStart > BufEnd) RipChunk();
    const int n = std::min(bufferSize, BufEnd - BufStart + 1);
    std::memcpy(buffer, FRipBuffer.data() + BufStart - 1, static_cast<size_t>(std::max(n, 0)));
    BufStart += n;
    FPosition += n;
    return n;
}

void TCDIn::CloseInput() {
    CdRip().CR_CloseRipper();
    FShift.reset();
    ReleaseDrive();
    FBusy = false;
    FSize = 0;
}

}  // namespace rova
