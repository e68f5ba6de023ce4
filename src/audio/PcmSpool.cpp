#include "audio/PcmSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/FileStream.h"

namespace rova {

namespace {

// One chunk of the CD source: one second of CD audio.
constexpr int kChunkBytes = 176400;

int CreateUnlinkedFile(const std::string& folder) {
    int handle = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (handle >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return handle;
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string name = folder + "/.rova-spool-XXXXXX";
    handle = mkostemp(name.data(), O_CLOEXEC);
    if (handle >= 0) unlink(name.c_str());
    return handle;
}

}  // namespace

// ---- TPcmSpool ----

TPcmSpool::TPcmSpool(const std::string& folder) : FHandle(CreateUnlinkedFile(folder)) {
    if (FHandle < 0) throw EFCreateError(folder + "/.rova-spool", errno);
}

TPcmSpool::~TPcmSpool() {
    close(FHandle);
}

void TPcmSpool::Append(const void* data, int64_t bytes) {
    const char* next = static_cast<const char*>(data);
    int64_t offset = FSize.load();
    while (bytes > 0) {
        const ssize_t written = pwrite(FHandle, next, static_cast<size_t>(bytes), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw EACSException(std::string("Die temporäre Datei kann nicht geschrieben werden: ") +
                                std::strerror(written < 0 ? errno : ENOSPC));
        next += written;
        bytes -= written;
        offset += written;
    }
    FSize = offset;
}

int TPcmSpool::ReadAt(int64_t offset, void* buffer, int bytes) const {
    int total = 0;
    while (total < bytes && offset + total < FSize.load()) {
        const ssize_t count = pread(FHandle, static_cast<char*>(buffer) + total,
                                    static_cast<size_t>(bytes - total), offset + total);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0)
            throw EACSException(std::string("Die temporäre Datei kann nicht gelesen werden: ") +
                                std::strerror(errno));
        if (count == 0) break;
        total += static_cast<int>(count);
    }
    return total;
}

// ---- TSpoolOut ----

TSpoolOut::~TSpoolOut() {
    ShutdownWorker();
}

void TSpoolOut::PrepareOutput() {
    if (!FSpool) throw EACSException("No spool is assigned.");
    Input()->OpenInput();
    FSpool->BitsPerSample = Input()->GetBitsPerSample();
    FSpool->Channels = Input()->GetChannels();
    FSpool->SampleRate = Input()->GetSampleRate();
    FBuffer.resize(kChunkBytes);
}

bool TSpoolOut::OutputChunk(bool abort) {
    if (!FCanOutput.load()) return true;
    if (abort) return false;
    const int bytes = ReadInputLocked(FBuffer.data(), static_cast<int>(FBuffer.size()));
    if (bytes == 0) return false;
    FSpool->Append(FBuffer.data(), bytes);
    if (OnBlock) OnBlock(FBuffer.data(), bytes);
    return true;
}

void TSpoolOut::FinishOutput() {
    FBuffer = {};
    if (TACSInput* input = Input()) input->CloseInput();
}

// ---- TSpoolIn ----

TSpoolIn::TSpoolIn(std::shared_ptr<const TPcmSpool> spool, TComponent* owner)
    : TACSInput(owner), FSpool(std::move(spool)) {}

void TSpoolIn::OpenInput() {
    FPosition = 0;
    FSize = static_cast<int32_t>(std::min<int64_t>(FSpool->Size(), INT32_MAX));
    FBusy = true;
}

int TSpoolIn::ReadData(void* buffer, int bufferSize) {
    if (!Busy()) throw EACSException("The Stream is not opened");
    const int count = FSpool->ReadAt(FPosition.load(), buffer, bufferSize);
    FPosition += count;
    return count;
}

void TSpoolIn::CloseInput() {
    FBusy = false;
}

}  // namespace rova
