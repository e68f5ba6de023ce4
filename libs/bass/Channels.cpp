#include "Channels.h"

#include <map>
#include <mutex>

#include "BassApi.h"

namespace rova::basslib {

namespace {

std::mutex registryMutex;
std::map<DWORD, std::shared_ptr<Channel>> registry;
DWORD nextHandle = 0x10000;  // never 0: 0 means failure to the caller

}  // namespace

DWORD AddChannel(std::shared_ptr<Channel> channel) {
    std::lock_guard lock(registryMutex);
    const DWORD handle = nextHandle++;
    registry.emplace(handle, std::move(channel));
    return handle;
}

std::shared_ptr<Channel> FindChannel(DWORD handle) {
    std::lock_guard lock(registryMutex);
    const auto found = registry.find(handle);
    return found == registry.end() ? nullptr : found->second;
}

std::shared_ptr<Channel> RemoveChannel(DWORD handle) {
    std::lock_guard lock(registryMutex);
    const auto found = registry.find(handle);
    if (found == registry.end()) return nullptr;
    auto channel = std::move(found->second);
    registry.erase(found);
    return channel;
}

std::vector<std::pair<DWORD, std::shared_ptr<Channel>>> AllChannels() {
    std::lock_guard lock(registryMutex);
    return {registry.begin(), registry.end()};
}

}  // namespace rova::basslib

extern "C" {

BOOL BASS_ChannelStop(DWORD handle) {
    using namespace rova::basslib;
    const auto channel = FindChannel(handle);
    if (!channel) return RovaBass_Fail(BASS_ERROR_HANDLE);
    channel->Stop();
    if (channel->FreedByStop()) RemoveChannel(handle);
    RovaBass_Succeed();
    return 1;
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    const auto channel = rova::basslib::FindChannel(handle);
    if (!channel) return RovaBass_Fail(BASS_ERROR_HANDLE);
    RovaBass_Succeed();
    return channel->Level();
}
}
