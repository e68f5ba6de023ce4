#include "audio/OggSerialScan.h"

#include <cstring>

namespace rova {

std::set<uint32_t> ScanOggSerials(TFileStream& file) {
    std::set<uint32_t> serials;
    const int64_t size = file.Size();
    int64_t position = 0;
    uint8_t header[27 + 255];
    while (position + 27 <= size) {
        file.Seek(position, SEEK_SET);
        if (file.Read(header, 27) < 27 || std::memcmp(header, "OggS", 4) != 0) break;
        const int segments = header[26];
        if (file.Read(header + 27, segments) < segments) break;
        int64_t body = 0;
        for (int i = 0; i < segments; ++i) body += header[27 + i];
        serials.insert(static_cast<uint32_t>(header[14] | header[15] << 8 | header[16] << 16) |
                       static_cast<uint32_t>(header[17]) << 24);
        position += 27 + segments + body;
    }
    return serials;
}

uint32_t FreeOggSerial(uint32_t wanted, const std::set<uint32_t>& used) {
    while (used.count(wanted) != 0) ++wanted;
    return wanted;
}

}  // namespace rova
