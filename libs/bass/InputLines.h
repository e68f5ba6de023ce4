#pragma once
// The input lines of a recording device: the simple elements with capture controls of its
// card's ALSA mixer.
#include <alsa/asoundlib.h>

#include <string>
#include <vector>

#include "RecordLines.h"

namespace rova::basslib {

class InputLines : public RecordLines {
public:
    explicit InputLines(int card);
    ~InputLines() override;
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    int Count() const override { return static_cast<int>(FLines.size()); }
    const char* Name(int line) const override;
    bool SwitchedOn(int line) const override;
    // Of the capture volume's range.
    int Level(int line) const override;
    void Switch(int line, bool on) override;
    void SetLevel(int line, int percent) override;

private:
    struct Line {
        std::string name;
        snd_mixer_elem_t* element;
    };
    snd_mixer_t* FMixer = nullptr;
    std::vector<Line> FLines;
};

}  // namespace rova::basslib
