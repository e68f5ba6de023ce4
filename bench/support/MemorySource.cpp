#include "support/MemorySource.h"

#include <algorithm>
#include <cstring>

namespace rova::bench {

MemorySource::MemorySource(const void* data, int64_t bytes, int64_t totalBytes)
    : FData(static_cast<const char*>(data)), FBytes(bytes), FTotalBytes(totalBytes) {}

void MemorySource::OpenInput() {
    FPosition = 0;
    FSize = FTotalBytes;
    FBusy = true;
}

void MemorySource::CloseInput() { FBusy = false; }

int MemorySource::ReadData(void* buffer, int size) {
    const int64_t offset = Position() % FBytes;
    const int count = static_cast<int>(std::min<int64_t>({size, FTotalBytes - Position(), FBytes - offset}));
    std::memcpy(buffer, FData + offset, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

}  // namespace rova::bench
