#pragma once
// Shared by the capture tests: running a sink to its end, reading back what it wrote, and
// the error a call raises.
#include <functional>
#include <string>

#include "audio/ACS_Classes.h"

namespace rova::test {

// Runs `sink` and pumps events until its run has ended (or `timeoutMs` passes). Returns the
// message of a failure reported through OnThreadException, empty when the run ended with OnDone.
std::string RunUntilIdle(TACSOutput& sink, int timeoutMs = 20000);

// The message of the EACSException `call` throws, or "no error".
std::string ErrorOf(const std::function<void()>& call);

// The PCM of a sound file as 16-bit stereo 44100 Hz little-endian bytes, decoded by ffmpeg.
std::string DecodeToPcm(const std::string& soundFile);

// The wave-in device number of the capture device with this name (a test failure and 0 when
// there is none).
int WaveInDeviceNumber(const std::string& name);

// ffprobe's "codec_name,sample_rate,channels" of the first audio stream, e.g. "pcm_s16le,44100,2".
std::string ProbeStream(const std::string& soundFile);

// Dominant frequency of 16-bit stereo PCM (left channel) from its rising zero crossings,
// counted over the part that is not silent.
double ToneFrequency(const std::string& pcm, int sampleRate);

}  // namespace rova::test
