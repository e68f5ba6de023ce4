#pragma once
// For a scope, ALSA's own error messages are not printed: looking for devices and mixers that may
// not be there is no error worth printing.
#include <alsa/asoundlib.h>

namespace capturedevices {

class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(Quiet); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    static void Quiet(const char*, int, const char*, int, const char*, ...) {}
};

}  // namespace capturedevices
