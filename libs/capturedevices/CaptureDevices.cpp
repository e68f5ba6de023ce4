#include "capturedevices/CaptureDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "capturedevices/QuietAlsa.h"
#include "pulseclient/PulseConnection.h"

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

// Whether the PulseAudio server answers, asked once for a listing: every client PCM of it would
// open a connection of its own to find out, which is all opening such a PCM does.
class ServerCheck {
public:
    bool Answers() {
        if (!FAnswers) FAnswers = pulseclient::PulseConnection().Connect();
        return *FAnswers;
    }

private:
    std::optional<bool> FAnswers;
};

// A hint as a candidate: a card's device by its name's arguments (whether it can capture the card
// says, also while another program holds it); any other PCM has to open for capture.
bool Examine(Candidate& candidate, ServerCheck& server) {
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
    candidate.server = RouteFrom(definition).server;
    if (candidate.server == SoundServer::PulseAudio) return server.Answers();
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
    return true;
}

// The system's PCMs as they are now, from one walk through ALSA's hints.
struct Listing {
    std::vector<CaptureDevice> devices;
    int playback = 0;  // hints that can play
};

Listing Scan() {
    std::vector<Candidate> candidates;
    int playback = 0;
    ServerCheck server;
    ForEachPcm([&](const std::string& pcm, const std::string& direction, void* hint) {
        if (direction != "Input") ++playback;
        if (direction == "Output") return;
        Candidate candidate;
        candidate.pcm = pcm;
        candidate.description = DisplayName(pcm, TakeHint(hint, "DESC"));
        if (Examine(candidate, server)) candidates.push_back(std::move(candidate));
    });
    return {ChooseCaptureDevices(candidates), playback};
}

const char* ServerName(SoundServer server) {
    return server == SoundServer::PipeWire ? "PipeWire" : "PulseAudio";
}

std::string DefaultName(const Candidate& candidate) {
    if (candidate.server != SoundServer::None)
        return std::string("Standard (") + ServerName(candidate.server) + ")";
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
    std::optional<Listing> listing;
};

HeldList& Held() {
    static HeldList held;
    return held;
}

Listing CurrentListing() {
    HeldList& held = Held();
    std::unique_lock guard(held.lock);
    if (held.holds == 0) {
        guard.unlock();
        return Scan();
    }
    if (!held.listing) held.listing = Scan();
    return *held.listing;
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
    if (held.holds > 0 && --held.holds == 0) held.listing.reset();
}

std::vector<CaptureDevice> ListCaptureDevices() {
    return CurrentListing().devices;
}

DeviceCounts CountDevices() {
    const Listing listing = CurrentListing();
    return {static_cast<int>(listing.devices.size()), listing.playback};
}

}  // namespace capturedevices
