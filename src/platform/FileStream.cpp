/*
 * Wraps one file descriptor from the constructor's open to the destructor's close and turns failed
 * system calls into exceptions, except for the write-back hint. Read and Write continue after
 * short transfers and signals, then move FPosition once by the total, so another thread sees no
 * intermediate steps. Positioned writes leave both that counter and the descriptor's offset alone.
 */
#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rova {

namespace {
std::string Reason() { return std::strerror(errno); }
}  // namespace

EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : Exception("Cannot create file \"" + fileName + "\". " + std::strerror(errorNumber)),
      FFileName(fileName),
      FErrorNumber(errorNumber) {}

TFileStream::TFileStream(const std::string& fileName, Mode mode) : FFileName(fileName) {
    switch (mode) {
        case fmCreate:
            FHandle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (FHandle < 0) throw EFCreateError(fileName, errno);
            break;
        case fmOpenRead:
            FHandle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
            if (FHandle < 0) throw Exception("Cannot open file \"" + fileName + "\". " + Reason());
            break;
        case fmOpenReadWriteExclusive:
            FHandle = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
            if (FHandle < 0) throw Exception("Cannot open file \"" + fileName + "\". " + Reason());
            // LOCK_NB fails at once instead of waiting. The lock is advisory: it holds off only
            // those who also call flock.
            if (flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
                // The reason is fetched before close can overwrite errno. The explicit close is
                // needed because the destructor does not run when a constructor throws.
                const std::string why = Reason();
                ::close(FHandle);
                throw Exception("Cannot open file \"" + fileName + "\". " + why);
            }
            break;
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(FHandle, out + done, static_cast<size_t>(count - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw Exception("Read error in \"" + FFileName + "\". " + Reason());
        }
        // Zero means end of file: asked for 100 bytes with 60 left, the loop gets 60, then 0, and
        // returns 60.
        if (got == 0) break;
        done += got;
    }
    FPosition += done;
    return done;
}

void TFileStream::Write(const void* buffer, int64_t count) {
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(FHandle, in + done, static_cast<size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            // Bytes written before the failure have already moved the descriptor, so they count:
            // 4096 of 10000 written advances the position by 4096.
            FPosition += done;
            throw Exception("Write error in \"" + FFileName + "\". " + Reason());
        }
        done += put;
    }
    FPosition += done;
}

void TFileStream::WriteAt(int64_t offset, const void* buffer, int64_t count) {
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // Each round passes its own offset, since pwrite does not advance the descriptor.
        const ssize_t put = ::pwrite(FHandle, in + done, static_cast<size_t>(count - done), offset + done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw Exception("Write error in \"" + FFileName + "\". " + Reason());
        }
        done += put;
    }
}

void TFileStream::StartWriteBack() {
    // Only a hint: where the file system cannot, the kernel's own write-back still comes.
    static_cast<void>(sync_file_range(FHandle, 0, 0, SYNC_FILE_RANGE_WRITE));
}

int64_t TFileStream::Seek(int64_t offset, int whence) {
    const off_t at = ::lseek(FHandle, offset, whence);
    if (at < 0) throw Exception("Seek error in \"" + FFileName + "\". " + Reason());
    // lseek returns the offset from the start whatever `whence` was: -10 from the end of a
    // 100-byte file gives 90.
    FPosition = at;
    return at;
}

int64_t TFileStream::Size() const {
    struct stat info {};
    // fstat leaves the offset alone, unlike finding the size by seeking to the end.
    if (fstat(FHandle, &info) != 0) throw Exception("Cannot read the size of \"" + FFileName + "\". " + Reason());
    return info.st_size;
}

}  // namespace rova
