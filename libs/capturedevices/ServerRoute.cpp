#include "capturedevices/ServerRoute.h"

#include <alsa/asoundlib.h>

namespace capturedevices {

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

ServerRoute RouteOf(const std::string& pcm) {
    return RouteFrom(DefinitionOf(pcm));
}

ServerRoute RouteFrom(const PcmDefinition& definition) {
    if (definition.type == "pulse") return {SoundServer::PulseAudio, definition.device, definition.server};
    if (definition.type == "pipewire") return {SoundServer::PipeWire, {}, {}};
    return {};
}

}  // namespace capturedevices
