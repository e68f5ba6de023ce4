#include "audio/ACS_Audio.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "audio/CaptureLimit.h"

namespace rova {

namespace {

// One lock for the capture queues of all instances: the capture threads append, the workers take.
std::mutex& QueueLock() {
    static std::mutex lock;
    return lock;
}

// Signalled under QueueLock whenever a capture thread hands a buffer back.
std::condition_variable& BufferReturned() {
    static std::condition_variable returned;
    return returned;
}

// The number of wave-in devices when capture was first used; device numbers are checked against it.
int StartupDeviceCount() {
    static const int count = WaveInDeviceCount();
    return count;
}

std::string DeviceLabel(int device) {
    std::string name;
    if (WaveInDeviceName(device, name)) return "\"" + name + "\"";
    return "Nr. " + std::to_string(device);
}

}  // namespace

TAudioIn::TAudioIn(TComponent* owner) : TACSCaptureInput(owner) {
    FSize = -1;
    StartupDeviceCount();
}

TAudioIn::~TAudioIn() {
    NotifyRemoval();  // a sink reading from this source ends its run while the source is whole
    if (Busy()) ResetInput();
}

void TAudioIn::SetBaseChannel(int channel) {
    if (Busy()) throw EACSException("Component is buisy");
    if (channel >= StartupDeviceCount())
        throw EACSException("Channel " + std::to_string(channel) + " is not available");
    FBaseChannel = channel;
}

void TAudioIn::CaptureCallback(HWAVEIN, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    if (message != WIM_DATA) return;
    auto* self = reinterpret_cast<TAudioIn*>(instance);
    auto* header = reinterpret_cast<TWaveHeader*>(param1);
    {
        std::lock_guard lock(QueueLock());
        header->Next = nullptr;
        *self->FQueueTail = header;
        self->FQueueTail = &header->Next;
        --self->QueuedCount;
    }
    BufferReturned().notify_all();
}

void TAudioIn::OpenDevice() {
    TWaveFormat format;
    format.FormatTag = WAVE_FORMAT_PCM;
    format.Channels = static_cast<uint16_t>(FInChannels);
    format.SamplesPerSec = static_cast<uint32_t>(FInSampleRate);
    format.BitsPerSample = static_cast<uint16_t>(FInBitsPerSample);
    format.BlockAlign = static_cast<uint16_t>(FInChannels * FInBitsPerSample / 8);
    format.AvgBytesPerSec = format.SamplesPerSec * format.BlockAlign;
    if (OpenCount == 0) {
        const MMRESULT result =
            WaveInOpen(&FHandle, FBaseChannel, format, CaptureCallback, reinterpret_cast<uintptr_t>(this));
        if (result != MMSYSERR_NOERROR)
            throw EACSException("Das Aufnahmegerät " + DeviceLabel(FBaseChannel) +
                                " lässt sich nicht öffnen: " + WaveInErrorText(result));
    }
    ++OpenCount;
}

void TAudioIn::CloseDevice() {
    if (OpenCount == 1) {
        WaveInClose(FHandle);
        FHandle = nullptr;
    }
    if (OpenCount > 0) --OpenCount;
}

void TAudioIn::OpenInput() {
    if (Busy()) throw EACSException("The component is busy");
    BufEnd = 0;
    BufStart = 1;
    FPosition = 0;
    FLostBytes = 0;
    ByteLimit = CaptureBytesForSeconds(FRecTime, GetSampleRate(), GetChannels(), GetBitsPerSample());
    FBusy = true;
    try {
        OpenDevice();
        const MMRESULT started = WaveInStart(FHandle);
        if (started != MMSYSERR_NOERROR) {
            CloseDevice();
            throw EACSException("Das Aufnahmegerät " + DeviceLabel(FBaseChannel) +
                                " lässt sich nicht starten: " + WaveInErrorText(started));
        }
    } catch (...) {
        FBusy = false;
        throw;
    }
    {
        std::lock_guard lock(QueueLock());
        FQueueHead = nullptr;
        FQueueTail = &FQueueHead;
        QueuedCount = 0;
    }
    FSize = ByteLimit;
}

void TAudioIn::QueueCaptureBuffer() {
    auto* header = new TWaveHeader;
    header->Data = new char[kCaptureBufferSize];
    header->BufferLength = kCaptureBufferSize;
    header->Flags = 0;
    WaveInPrepareHeader(FHandle, header);
    {
        std::lock_guard lock(QueueLock());
        ++QueuedCount;
    }
    if (WaveInAddBuffer(FHandle, header) != MMSYSERR_NOERROR) {
        std::lock_guard lock(QueueLock());
        --QueuedCount;
        FreeCaptureBuffer(header);
    }
}

TWaveHeader* TAudioIn::TakeFilledBuffer() {
    std::unique_lock lock(QueueLock());
    BufferReturned().wait(lock, [this] { return FQueueHead != nullptr; });
    TWaveHeader* header = FQueueHead;
    FQueueHead = header->Next;
    if (!FQueueHead) FQueueTail = &FQueueHead;
    return header;
}

void TAudioIn::FreeCaptureBuffer(TWaveHeader* header) {
    WaveInUnprepareHeader(FHandle, header);
    delete[] header->Data;
    delete header;
}

int TAudioIn::ReadData(void* buffer, int bufferSize) {
    if (!Busy()) throw EACSException("The Stream is not opened");
    if (CaptureLimitReached(Position(), ByteLimit)) return 0;
    for (;;) {
        {
            std::lock_guard lock(QueueLock());
            if (QueuedCount >= kQueuedBuffers) break;
        }
        QueueCaptureBuffer();
    }
    if (BufStart > BufEnd) {
        BufStart = 1;
        TWaveHeader* header = TakeFilledBuffer();
        const uint32_t recorded = std::min<uint32_t>(header->BytesRecorded, kCaptureBufferSize);
        std::memcpy(CaptureChunk.data(), header->Data, recorded);
        BufEnd = static_cast<int32_t>(recorded);
        FreeCaptureBuffer(header);
        FLostBytes = static_cast<int64_t>(WaveInDroppedBytes(FHandle));
        NoteLevel(CaptureChunk.data(), BufEnd);
        // Only a failed device hands back an empty buffer while capturing.
        if (recorded == 0)
            throw EACSException("Das Aufnahmegerät " + DeviceLabel(FBaseChannel) +
                                " liefert keine Daten mehr.");
    }
    const int n = std::min(bufferSize, BufEnd - BufStart + 1);
    std::memcpy(buffer, CaptureChunk.data() + BufStart - 1, static_cast<size_t>(n));
    BufStart += n;
    FPosition += n;
    return n;
}

void TAudioIn::SetReaderPaused(bool paused) {
    if (Busy()) WaveInPause(FHandle, paused);
}

void TAudioIn::CloseInput() {
    {
        std::unique_lock lock(QueueLock());
        BufferReturned().wait(lock, [this] { return QueuedCount <= 0; });
    }
    WaveInReset(FHandle);
    FLostBytes = static_cast<int64_t>(WaveInDroppedBytes(FHandle));
    for (;;) {
        TWaveHeader* header = nullptr;
        {
            std::lock_guard lock(QueueLock());
            header = FQueueHead;
            if (!header) break;
            FQueueHead = header->Next;
        }
        FreeCaptureBuffer(header);
    }
    {
        std::lock_guard lock(QueueLock());
        FQueueTail = &FQueueHead;
    }
    CloseDevice();
    ClearLevel();
    FBusy = false;
}

}  // namespace rova
