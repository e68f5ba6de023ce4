#pragma once
// The input lines of a recording device: the simple elements with capture controls of its
// card's ALSA mixer. A device without a card (a plugin PCM) has no lines.
#include <alsa/asoundlib.h>

#include <string>
#include <vector>

namespace rova::basslib {

class InputLines {
public:
    InputLines() = default;
    explicit InputLines(int card);
    ~InputLines();
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    int Count() const { return static_cast<int>(FLines.size()); }
    // Valid until the lines are destroyed; null past the last line.
    const char* Name(int line) const;
    bool SwitchedOn(int line) const;
    // 0..100 of the capture volume's range; 0 for a line without a volume.
    int Level(int line) const;
    void Switch(int line, bool on);
    void SetLevel(int line, int percent);

private:
    struct Line {
        std::string name;
        snd_mixer_elem_t* element;
    };
    snd_mixer_t* FMixer = nullptr;
    std::vector<Line> FLines;
};

}  // namespace rova::basslib
