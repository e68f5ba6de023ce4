#include "platform/SystemMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace rova {

namespace {

constexpr int kFullVolume = 255;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// A system without a default mixer is no error worth printing.
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(Quiet); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

// The default mixer with its playback volume control, closed with the object.
class PlaybackControl {
public:
    PlaybackControl() {
        if (snd_mixer_open(&FMixer, 0) < 0) {
            FMixer = nullptr;
            return;
        }
        const QuietAlsa quiet;
        if (snd_mixer_attach(FMixer, "default") < 0 ||
            snd_mixer_selem_register(FMixer, nullptr, nullptr) < 0 || snd_mixer_load(FMixer) < 0)
            return;
        for (const char* name : {"Master", "PCM"}) {
            snd_mixer_selem_id_t* id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t* element = snd_mixer_find_selem(FMixer, id);
            if (element && snd_mixer_selem_has_playback_volume(element)) {
                FElement = element;
                snd_mixer_selem_get_playback_volume_range(element, &FMin, &FMax);
                return;
            }
        }
    }
    ~PlaybackControl() {
        if (FMixer) snd_mixer_close(FMixer);
    }
    PlaybackControl(const PlaybackControl&) = delete;
    PlaybackControl& operator=(const PlaybackControl&) = delete;

    bool Found() const { return FElement && FMax > FMin; }

    int Volume() const {
        long left = 0;
        long right = 0;
        snd_mixer_selem_get_playback_volume(FElement, SND_MIXER_SCHN_FRONT_LEFT, &left);
        if (snd_mixer_selem_get_playback_volume(FElement, SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0)
            right = left;
        return Scaled(std::max(left, right));
    }

    void SetVolume(int volume, int balance) {
        // The louder side keeps the volume; the other one falls off towards its end of the balance.
        const double leftShare = balance <= 50 ? 1.0 : (100 - balance) / 50.0;
        const double rightShare = balance >= 50 ? 1.0 : balance / 50.0;
        snd_mixer_selem_set_playback_volume(FElement, SND_MIXER_SCHN_FRONT_LEFT, Raw(volume * leftShare));
        snd_mixer_selem_set_playback_volume(FElement, SND_MIXER_SCHN_FRONT_RIGHT, Raw(volume * rightShare));
        if (snd_mixer_selem_is_playback_mono(FElement))
            snd_mixer_selem_set_playback_volume(FElement, SND_MIXER_SCHN_MONO, Raw(volume));
    }

private:
    int Scaled(long raw) const {
        return static_cast<int>(
            std::lround(static_cast<double>(raw - FMin) * kFullVolume / static_cast<double>(FMax - FMin)));
    }
    long Raw(double volume) const {
        return FMin + std::lround(volume * static_cast<double>(FMax - FMin) / kFullVolume);
    }

    snd_mixer_t* FMixer = nullptr;
    snd_mixer_elem_t* FElement = nullptr;
    long FMin = 0;
    long FMax = 0;
};

}  // namespace

int WaveVolume() {
    const PlaybackControl control;
    return control.Found() ? control.Volume() : -1;
}

void SetWaveVolume(int volume, int balance) {
    PlaybackControl control;
    if (control.Found()) control.SetVolume(std::clamp(volume, 0, kFullVolume), std::clamp(balance, 0, 100));
}

}  // namespace rova
