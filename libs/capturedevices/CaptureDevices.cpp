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

// Calls `take` for every PCM hint whose direction includes `direction` ("Input" or "Output");
// hints without a direction serve both.
template <typename Take>
void ForEachPcm(const char* direction, Take take) {
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return;
    for (void** hint = hints; *hint; ++hint) {
        const std::string pcm = TakeHint(*hint, "NAME");
        if (pcm.empty() || pcm == "null") continue;
        const std::string ioid = TakeHint(*hint, "IOID");
        if (!ioid.empty() && ioid != direction) continue;
        take(pcm, *hint);
    }
    snd_device_name_free_hint(hints);
}

}  // namespace

std::vector<CaptureDevice> ListCaptureDevices() {
    std::vector<CaptureDevice> devices;
    ForEachPcm("Input", [&](const std::string& pcm, void* hint) {
        devices.push_back({pcm, DisplayName(pcm, TakeHint(hint, "DESC"))});
    });
    return devices;
}

int CountOutputDevices() {
    int count = 0;
    ForEachPcm("Output", [&](const std::string&, void*) { ++count; });
    return count;
}

}  // namespace capturedevices
