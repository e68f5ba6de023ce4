#include "platform/SystemMixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "capturedevices/QuietAlsa.h"

namespace rova {

namespace {

constexpr int kFullVolume = 255;

// The default mixer with its playback volume control, closed with the object. Its values follow
// the control's change events, which Refresh takes in.
class PlaybackControl {
public:
    PlaybackControl() {
        if (snd_mixer_open(&FMixer, 0) < 0) {
            FMixer = nullptr;
            return;
        }
        // A system without a default mixer is no error worth printing.
        const capturedevices::QuietAlsa quiet;
        if (snd_mixer_attach(FMixer, "default") < 0 ||
            snd_mixer_selem_register(FMixer, nullptr, nullptr) < 0 || snd_mixer_load(FMixer) < 0)
            return;
        FAttached = true;
        for (const char* name : {"Master", "PCM"}) {
            snd_mixer_selem_id_t* id = nullptr;
            snd_mixer_selem_id_alloca(&id);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t* element = snd_mixer_find_selem(FMixer, id);
            if (element && snd_mixer_selem_has_playback_volume(element)) {
                FElement = element;
                FHadElement = true;
                snd_mixer_elem_set_callback(element, ElementChanged);
                snd_mixer_elem_set_callback_private(element, this);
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

    bool Opened() const { return FAttached; }
    bool Found() const { return FElement && FMax > FMin; }

    // Takes in the changes since the last call, without waiting; false when the mixer failed (its
    // sound server ended, its card went away) or lost the control, and must be opened anew.
    bool Refresh() {
        return snd_mixer_handle_events(FMixer) >= 0 && (FElement || !FHadElement);
    }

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
    static int ElementChanged(snd_mixer_elem_t* element, unsigned int mask) {
        if (mask == SND_CTL_EVENT_MASK_REMOVE)
            static_cast<PlaybackControl*>(snd_mixer_elem_get_callback_private(element))->FElement = nullptr;
        return 0;
    }

    int Scaled(long raw) const {
        return static_cast<int>(
            std::lround(static_cast<double>(raw - FMin) * kFullVolume / static_cast<double>(FMax - FMin)));
    }
    long Raw(double volume) const {
        return FMin + std::lround(volume * static_cast<double>(FMax - FMin) / kFullVolume);
    }

    snd_mixer_t* FMixer = nullptr;
    snd_mixer_elem_t* FElement = nullptr;
    bool FAttached = false;
    bool FHadElement = false;
    long FMin = 0;
    long FMax = 0;
};

// The mixer stays open between calls: opening it means a new connection to a sound server, far
// too slow for a recording's progress. A mixer that fails is opened again; one that cannot be
// opened is tried again after a pause.
PlaybackControl* KeptControl() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kRetryPause = std::chrono::seconds(1);
    static std::unique_ptr<PlaybackControl> control;
    static std::optional<Clock::time_point> lastAttempt;
    if (control && !control->Refresh()) {
        control.reset();
        lastAttempt.reset();
    }
    if (!control && (!lastAttempt || Clock::now() - *lastAttempt >= kRetryPause)) {
        lastAttempt = Clock::now();
        control = std::make_unique<PlaybackControl>();
        if (!control->Opened()) control.reset();
    }
    return control && control->Found() ? control.get() : nullptr;
}

}  // namespace

int WaveVolume() {
    const PlaybackControl* control = KeptControl();
    return control ? control->Volume() : -1;
}

void SetWaveVolume(int volume, int balance) {
    if (PlaybackControl* control = KeptControl())
        control->SetVolume(std::clamp(volume, 0, kFullVolume), std::clamp(balance, 0, 100));
}

}  // namespace rova
