#include "audio/CdRangeRead.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "platform/MainThread.h"

namespace rova {

namespace {

void ReadOpenRange(TCDIn& cd, const CdBlock& block) {
    std::vector<char> buffer(TCDIn::kRipBufferBytes);
    for (int got; (got = cd.ReadData(buffer.data(), static_cast<int>(buffer.size()))) > 0;) block(buffer.data(), got);
}

void OpenTracks(TCDIn& cd, int firstTrack, int lastTrack) {
    cd.SetStartTrack(firstTrack);
    cd.SetEndTrack(lastTrack);
    cd.OpenInput();
}

}  // namespace

void ReadCdTracks(TCDIn& cd, int firstTrack, int lastTrack, const CdBlock& block) {
    OpenTracks(cd, firstTrack, lastTrack);
    try {
        ReadOpenRange(cd, block);
    } catch (...) {
        cd.CloseInput();
        throw;
    }
    cd.CloseInput();
}

void ReadCdTracksBeside(TCDIn& cd, int firstTrack, int lastTrack, const CdBlock& block) {
    OpenTracks(cd, firstTrack, lastTrack);
    std::atomic<bool> over{false};
    std::exception_ptr failure;
    std::thread reader([&] {
        try {
            ReadOpenRange(cd, block);
        } catch (...) {
            failure = std::current_exception();
        }
        over = true;
        WakeMainThread();
    });
    PumpUntilNotified([&] { return over.load(); });
    reader.join();
    cd.CloseInput();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rova
