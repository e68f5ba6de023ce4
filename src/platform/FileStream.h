#pragma once
// A file opened for the length of one operation. Every failed call raises an Exception with a
// readable text; Position() may be read from any thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Exception.h"

namespace rova {

// A file that could not be created; the message is the English system text, the fields let a
// caller tell the user in their words.
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& fileName, int errorNumber);
    const std::string& FileName() const { return FFileName; }
    int ErrorNumber() const { return FErrorNumber; }

private:
    std::string FFileName;
    int FErrorNumber;
};

class TFileStream {
public:
    enum Mode {
        fmCreate,                  // create or truncate, read and write
        fmOpenRead,                // existing file, read only
        fmOpenReadWriteExclusive,  // existing file, read and write, no other writer (flock)
    };
    TFileStream(const std::string& fileName, Mode mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads up to `count` bytes; returns fewer only at the end of the file.
    int64_t Read(void* buffer, int64_t count);
    // Writes all `count` bytes or raises (disk full, file gone).
    void Write(const void* buffer, int64_t count);
    // Writes all `count` bytes at `offset`, leaving Position() where it is.
    void WriteAt(int64_t offset, const void* buffer, int64_t count);
    int64_t Seek(int64_t offset, int whence);  // whence as lseek: SEEK_SET, SEEK_CUR, SEEK_END
    // Starts writing what is written so far to the disk, without waiting for it.
    void StartWriteBack();
    int64_t Position() const { return FPosition.load(); }
    int64_t Size() const;
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    int FHandle = -1;
    std::atomic<int64_t> FPosition{0};
};

}  // namespace rova
