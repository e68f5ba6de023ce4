#include "capturedevices/CaptureDevices.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace capturedevices {

namespace {

std::string TakeHint(void* hint, const char* id) {
    char* value = snd_device_name_get_hint(hint, id);
    if (!value) return {};
    std::string text = value;
    std::free(value);
    return text;
}

std::string DisplayName(const std::string& pcm, std::string description) {
    if (description.empty()) return pcm;
    for (size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at))
        description.replace(at, 1, ", ");
    return description;
}

// Calls `take` for every PCM hint with its name and direction ("Input", "Output", or empty for
// hints that serve both).
template <typename Take>
void ForEachPcm(Take take) {
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return;
    for (void** hint = hints; *hint; ++hint) {
        const std::string pcm = TakeHint(*hint, "NAME");
        if (pcm.empty() || pcm == "null") continue;
        take(pcm, TakeHint(*hint, "IOID"), *hint);
    }
    snd_device_name_free_hint(hints);
}

}  // namespace

std::vector<CaptureDevice> ListCaptureDevices() {
    std::vector<CaptureDevice> devices;
    ForEachPcm([&](const std::string& pcm, const std::string& direction, void* hint) {
        if (direction != "Output") devices.push_back({pcm, DisplayName(pcm, TakeHint(hint, "DESC"))});
    });
    return devices;
}

DeviceCounts CountDevices() {
    DeviceCounts counts;
    ForEachPcm([&](const std::string&, const std::string& direction, void*) {
        if (direction != "Output") ++counts.capture;
        if (direction != "Input") ++counts.playback;
    });
    return counts;
}

}  // namespace capturedevices
