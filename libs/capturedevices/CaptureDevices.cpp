#include "capturedevices/CaptureDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "capturedevices/QuietAlsa.h"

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

// The value of `key` in a PCM name's arguments ("plughw:CARD=PCH,DEV=0"), empty when it has none.
std::string Argument(const std::string& pcm, const std::string& key) {
    const size_t colon = pcm.find(':');
    if (colon == std::string::npos) return {};
    size_t at = colon + 1;
    while (at < pcm.size()) {
        const size_t end = std::min(pcm.find(',', at), pcm.size());
        const std::string argument = pcm.substr(at, end - at);
        if (argument.rfind(key + "=", 0) == 0) return argument.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

// "Card: Device" of a card's capture device, empty when the device cannot capture.
std::string CaptureCardDevice(int card, int device) {
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0) return {};
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    snd_pcm_info_set_device(info, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(info, 0);
    snd_pcm_info_set_stream(info, SND_PCM_STREAM_CAPTURE);
    std::string name;
    if (snd_ctl_pcm_info(ctl, info) >= 0) {
        char* cardName = nullptr;
        name = snd_card_get_name(card, &cardName) >= 0 && cardName ? cardName : "Karte " + std::to_string(card);
        std::free(cardName);
        name += ": ";
        name += snd_pcm_info_get_name(info);
    }
    snd_ctl_close(ctl);
    return name;
}

// A PCM's definition in ALSA's configuration: its plugin type ("pulse", "hw", "file"), the
// "device" it names (a sound server's source, empty for most) and a sound server's address.
struct PcmDefinition {
    std::string type;
    std::string device;
    std::string server;
};

PcmDefinition DefinitionOf(const std::string& pcm) {
    PcmDefinition found;
    if (snd_config_update() < 0 || !snd_config) return found;
    snd_config_t* definition = nullptr;
    if (snd_config_search_definition(snd_config, "pcm", pcm.c_str(), &definition) < 0) return found;
    const auto text = [definition](const char* key) {
        snd_config_t* node = nullptr;
        const char* value = nullptr;
        if (snd_config_search(definition, key, &node) < 0 || snd_config_get_string(node, &value) < 0 || !value)
            return std::string();
        return std::string(value);
    };
    found.type = text("type");
    found.device = text("device");
    found.server = text("server");
    snd_config_delete(definition);
    return found;
}

bool IsConverter(snd_pcm_type_t type) {
    switch (type) {
        case SND_PCM_TYPE_PLUG:
        case SND_PCM_TYPE_RATE:
        case SND_PCM_TYPE_ROUTE:
        case SND_PCM_TYPE_LINEAR:
        case SND_PCM_TYPE_LINEAR_FLOAT:
        case SND_PCM_TYPE_ALAW:
        case SND_PCM_TYPE_MULAW:
        case SND_PCM_TYPE_ADPCM:
        case SND_PCM_TYPE_SOFTVOL:
        case SND_PCM_TYPE_LADSPA:
        case SND_PCM_TYPE_EXTPLUG:
            return true;
        default:
            return false;
    }
}

// A hint as a candidate: a card's device by its name's arguments (whether it can capture the card
// says, also while another program holds it); any other PCM has to open for capture.
bool Examine(Candidate& candidate) {
    if (const std::string card = Argument(candidate.pcm, "CARD"); !card.empty()) {
        candidate.card = snd_card_get_index(card.c_str());
        const std::string device = Argument(candidate.pcm, "DEV");
        candidate.device = device.empty() ? 0 : std::atoi(device.c_str());
        if (candidate.card < 0) return false;
        candidate.cardDevice = CaptureCardDevice(candidate.card, candidate.device);
        return !candidate.cardDevice.empty();
    }
    const PcmDefinition definition = DefinitionOf(candidate.pcm);
    // Clients of servers that hardly run anywhere now: trying them only fills the terminal with
    // their own complaints (libjack prints them, ALSA's handler does not catch them).
    if (definition.type == "jack" || definition.type == "oss") return false;
    snd_pcm_t* pcm = nullptr;
    {
        const QuietAlsa quiet;
        if (snd_pcm_open(&pcm, candidate.pcm.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) return false;
    }
    candidate.converter = IsConverter(snd_pcm_type(pcm));
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    if (snd_pcm_info(pcm, info) >= 0 && snd_pcm_info_get_card(info) >= 0) {
        candidate.card = snd_pcm_info_get_card(info);
        candidate.device = static_cast<int>(snd_pcm_info_get_device(info));
        candidate.cardDevice = CaptureCardDevice(candidate.card, candidate.device);
    }
    snd_pcm_close(pcm);
    candidate.server = RouteOf(candidate.pcm).server;
    return true;
}

std::vector<Candidate> Candidates() {
    std::vector<Candidate> candidates;
    ForEachPcm([&](const std::string& pcm, const std::string& direction, void* hint) {
        if (direction == "Output") return;
        Candidate candidate;
        candidate.pcm = pcm;
        candidate.description = DisplayName(pcm, TakeHint(hint, "DESC"));
        if (Examine(candidate)) candidates.push_back(std::move(candidate));
    });
    return candidates;
}

const char* ServerName(SoundServer server) {
    return server == SoundServer::PipeWire ? "PipeWire" : "PulseAudio";
}

std::string DefaultName(const Candidate& candidate) {
    if (candidate.server != SoundServer::None) return std::string("Standard (") + ServerName(candidate.server) + ")";
    if (!candidate.cardDevice.empty()) return "Standard (" + candidate.cardDevice + ")";
    return "Standard";
}

// Of a card device's PCMs the one that converts any format and rate, else the plain device.
int Preference(const std::string& pcm) {
    int preference = 3;
    for (const char* prefix : {"plughw:", "sysdefault:", "hw:"}) {
        if (pcm.rfind(prefix, 0) == 0) return preference;
        --preference;
    }
    return 0;
}

}  // namespace

ServerRoute RouteOf(const std::string& pcm) {
    const PcmDefinition definition = DefinitionOf(pcm);
    if (definition.type == "pulse") return {SoundServer::PulseAudio, definition.device, definition.server};
    if (definition.type == "pipewire") return {SoundServer::PipeWire, {}, {}};
    return {};
}

std::vector<CaptureDevice> ChooseCaptureDevices(const std::vector<Candidate>& candidates) {
    std::vector<CaptureDevice> devices;
    const auto standard = std::find_if(candidates.begin(), candidates.end(),
                                       [](const Candidate& candidate) { return candidate.pcm == "default"; });
    const SoundServer defaultServer = standard != candidates.end() ? standard->server : SoundServer::None;
    if (standard != candidates.end()) devices.push_back({standard->pcm, DefaultName(*standard)});
    std::map<std::pair<int, int>, size_t> cardDevices;  // a card's device → its entry in `devices`
    std::map<std::pair<int, int>, int> chosenPreference;
    for (const Candidate& candidate : candidates) {
        if (candidate.pcm == "default") continue;
        if (candidate.server != SoundServer::None) {
            // The server is already there as the default.
            if (candidate.server != defaultServer) devices.push_back({candidate.pcm, candidate.description});
        } else if (candidate.card >= 0 && !candidate.converter) {
            const std::pair key{candidate.card, candidate.device};
            const int preference = Preference(candidate.pcm);
            if (const auto known = cardDevices.find(key); known != cardDevices.end()) {
                if (preference > chosenPreference[key]) devices[known->second].pcm = candidate.pcm;
                chosenPreference[key] = std::max(preference, chosenPreference[key]);
                continue;
            }
            cardDevices[key] = devices.size();
            chosenPreference[key] = preference;
            devices.push_back({candidate.pcm, candidate.cardDevice});
        } else if (candidate.card < 0 && !candidate.converter) {
            devices.push_back({candidate.pcm, candidate.description});
        }
    }
    return devices;
}

namespace {

struct HeldList {
    std::mutex lock;
    int holds = 0;
    std::optional<std::vector<CaptureDevice>> devices;
};

HeldList& Held() {
    static HeldList held;
    return held;
}

}  // namespace

void HoldDeviceList() {
    HeldList& held = Held();
    const std::lock_guard guard(held.lock);
    ++held.holds;
}

void ReleaseDeviceList() {
    HeldList& held = Held();
    const std::lock_guard guard(held.lock);
    if (held.holds > 0 && --held.holds == 0) held.devices.reset();
}

std::vector<CaptureDevice> ListCaptureDevices() {
    HeldList& held = Held();
    std::unique_lock guard(held.lock);
    if (held.holds == 0) {
        guard.unlock();
        return ChooseCaptureDevices(Candidates());
    }
    if (!held.devices) held.devices = ChooseCaptureDevices(Candidates());
    return *held.devices;
}

DeviceCounts CountDevices() {
    DeviceCounts counts;
    counts.capture = static_cast<int>(ListCaptureDevices().size());
    ForEachPcm([&](const std::string&, const std::string& direction, void*) {
        if (direction != "Input") ++counts.playback;
    });
    return counts;
}

}  // namespace capturedevices
