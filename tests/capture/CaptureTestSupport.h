#pragma once
// Shared by the capture tests: running a sink to its end, reading back what it wrote, and
// the error a call raises.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/ACS_Audio.h"
#include "audio/ACS_Wave.h"
#include "support/AlsaFixture.h"

namespace rova::test {

// A 16-bit stereo 44100 Hz wave-in source on a file-backed ALSA device that replays frames which
// never repeat (so a lost, doubled or shifted buffer shows), read by a WAV sink.
class CountingCaptureTest : public testing::Test {
protected:
    static constexpr const char* kCountingName = "Rova Counting Frames";

    // Makes the devices (the counting one, `others` and `playbackOnly`), the source on the counting
    // device and the sink reading it.
    void SetUpCapture(const std::vector<AlsaCapturePcm>& others = {},
                      const std::vector<AlsaPlaybackPcm>& playbackOnly = {});

    const std::string fixture = AlsaFixture::CountingFrames(44100 * 4);
    TempDir fixtureFolder;
    TempDir output;
    std::unique_ptr<AlsaFixture> alsa;
    TComponent owner;
    TAudioIn* source = nullptr;
    TWaveOut* sink = nullptr;
};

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

// Seconds from the first to the last loud sample of 16-bit stereo PCM (left channel).
double LoudSeconds(const std::string& pcm, int sampleRate);

// Makes `file`, 16-bit stereo 44100 Hz, with sox: `sound` is what its synth effect makes for
// `seconds` (e.g. {"sine", "880", "vol", "0.5"}). False when sox failed.
bool SynthesizeSound(const std::string& file, int seconds, const std::vector<std::string>& sound);

// A named pipe that holds one page, read by the test when it likes: whatever writes into it
// blocks as soon as the test stops reading.
class NarrowPipe {
public:
    explicit NarrowPipe(std::string path);
    ~NarrowPipe();
    NarrowPipe(const NarrowPipe&) = delete;
    NarrowPipe& operator=(const NarrowPipe&) = delete;

    // Made, opened for reading and narrowed.
    bool Ready() const { return FReady; }
    const std::string& Path() const { return FPath; }
    // Appends what is in the pipe now to `into`; true when its writing end is closed (also before
    // anything opened it).
    bool TakeWhatIsThere(std::string& into);
    // Appends everything up to the writer's end of it to `into`, waiting for it.
    void ReadToEnd(std::string& into);

private:
    std::string FPath;
    int FReading = -1;
    bool FReady = false;
};

}  // namespace rova::test
