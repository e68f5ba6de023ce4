#pragma once
// Handles of live channels (recording channels and streams). The registry owns each channel
// until it is removed; callers keep a shared_ptr while they use one.
#include <memory>
#include <vector>

#include "BassApi.h"

namespace rova::basslib {

class Channel {
public:
    virtual ~Channel() = default;
    // Stops playing or capturing; the channel stays usable (a stream can be played again).
    virtual void Stop() = 0;
    // Left level in the low word, right in the high word, each 0..128.
    virtual DWORD Level() const { return 0; }
    // True for a recording channel: BASS_ChannelStop also frees it.
    virtual bool FreedByStop() const { return false; }
};

DWORD AddChannel(std::shared_ptr<Channel> channel);
std::shared_ptr<Channel> FindChannel(DWORD handle);
std::shared_ptr<Channel> RemoveChannel(DWORD handle);

std::vector<std::pair<DWORD, std::shared_ptr<Channel>>> AllChannels();

// Handles of the live channels of one kind.
template <typename T>
std::vector<DWORD> HandlesOf() {
    std::vector<DWORD> handles;
    for (const auto& [handle, channel] : AllChannels())
        if (dynamic_cast<T*>(channel.get())) handles.push_back(handle);
    return handles;
}

}  // namespace rova::basslib
