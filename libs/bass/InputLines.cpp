#include "InputLines.h"

#include <algorithm>

namespace rova::basslib {

InputLines::InputLines(int card) {
    const std::string ctl = "hw:" + std::to_string(card);
    if (snd_mixer_open(&FMixer, 0) < 0) {
        FMixer = nullptr;
        return;
    }
    if (snd_mixer_attach(FMixer, ctl.c_str()) < 0 || snd_mixer_selem_register(FMixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(FMixer) < 0) {
        snd_mixer_close(FMixer);
        FMixer = nullptr;
        return;
    }
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(FMixer); element;
         element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element)) continue;
        if (!snd_mixer_selem_has_capture_switch(element) && !snd_mixer_selem_has_capture_volume(element))
            continue;
        std::string name = snd_mixer_selem_get_name(element);
        if (const unsigned index = snd_mixer_selem_get_index(element); index > 0) {
            name += ' ';
            name += std::to_string(index);
        }
        FLines.push_back({std::move(name), element});
    }
}

InputLines::~InputLines() {
    if (FMixer) snd_mixer_close(FMixer);
}

const char* InputLines::Name(int line) const {
    return line >= 0 && line < Count() ? FLines[static_cast<size_t>(line)].name.c_str() : nullptr;
}

bool InputLines::SwitchedOn(int line) const {
    snd_mixer_elem_t* element = FLines.at(static_cast<size_t>(line)).element;
    if (!snd_mixer_selem_has_capture_switch(element)) return true;
    int on = 0;
    snd_mixer_selem_get_capture_switch(element, SND_MIXER_SCHN_FRONT_LEFT, &on);
    return on != 0;
}

int InputLines::Level(int line) const {
    snd_mixer_elem_t* element = FLines.at(static_cast<size_t>(line)).element;
    if (!snd_mixer_selem_has_capture_volume(element)) return 0;
    long low = 0, high = 0, value = 0;
    snd_mixer_selem_get_capture_volume_range(element, &low, &high);
    snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value);
    if (high <= low) return 0;
    return static_cast<int>(((value - low) * 100 + (high - low) / 2) / (high - low));
}

void InputLines::Switch(int line, bool on) {
    snd_mixer_elem_t* element = FLines.at(static_cast<size_t>(line)).element;
    if (snd_mixer_selem_has_capture_switch(element))
        snd_mixer_selem_set_capture_switch_all(element, on ? 1 : 0);
}

void InputLines::SetLevel(int line, int percent) {
    snd_mixer_elem_t* element = FLines.at(static_cast<size_t>(line)).element;
    if (!snd_mixer_selem_has_capture_volume(element)) return;
    long low = 0, high = 0;
    snd_mixer_selem_get_capture_volume_range(element, &low, &high);
    percent = std::clamp(percent, 0, 100);
    snd_mixer_selem_set_capture_volume_all(element, low + ((high - low) * percent + 50) / 100);
}

}  // namespace rova::basslib
