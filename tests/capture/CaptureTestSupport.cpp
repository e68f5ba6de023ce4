#include "capture/CaptureTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/MainThread.h"
#include "platform/WaveIn.h"
#include "support/TestTools.h"

namespace rova::test {

void CountingCaptureTest::SetUpCapture(const std::vector<AlsaCapturePcm>& others,
                                       const std::vector<AlsaPlaybackPcm>& playbackOnly) {
    WriteFileBytes(fixtureFolder.File("counting.raw"), fixture);
    std::vector<AlsaCapturePcm> pcms{{"rova_counting", kCountingName, fixtureFolder.File("counting.raw")}};
    pcms.insert(pcms.end(), others.begin(), others.end());
    alsa = std::make_unique<AlsaFixture>(pcms, playbackOnly);
    source = new TAudioIn(&owner);
    source->SetInBitsPerSample(16);
    source->SetInChannels(2);
    source->SetInSampleRate(44100);
    source->SetBaseChannel(WaveInDeviceNumber(kCountingName));
    sink = new TWaveOut(&owner);
    sink->SetInput(source);
}

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EACSException& e) {
        return e.what();
    }
    return "no error";
}

std::string RunUntilIdle(TACSOutput& sink, int timeoutMs) {
    std::string failure;
    bool failed = false;
    bool done = false;
    auto callersDone = sink.OnDone;
    sink.OnDone = [&, callersDone](TComponent* sender) {
        if (callersDone) callersDone(sender);
        done = true;
    };
    sink.OnThreadException = [&](TComponent*, const std::exception& e) {
        RunOnMainThread([&] {
            failure = e.what();
            failed = true;
        });
    };
    sink.Run();
    PumpUntilNotified([&] { return sink.Status() == ssIdle && (done || failed); }, timeoutMs);
    sink.OnDone = callersDone;
    sink.OnThreadException = nullptr;
    if (!done && !failed) return "(the run did not end)";
    if (failed && failure.empty()) failure = "(failure without a message)";
    return failure;
}

int WaveInDeviceNumber(const std::string& name) {
    const auto names = WaveInDeviceNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    std::string listed;
    for (const auto& each : names) listed += "\n  " + each;
    ADD_FAILURE() << "no capture device named " << name << "; there are:" << listed;
    return 0;
}

std::string DecodeToPcm(const std::string& soundFile) {
    const auto result = RunCommand(
        {"ffmpeg", "-v", "error", "-i", soundFile, "-f", "s16le", "-ar", "44100", "-ac", "2", "-"});
    return result.exitCode == 0 ? result.out : std::string();
}

std::string ProbeStream(const std::string& soundFile) {
    const auto result = RunCommand({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                    "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", soundFile});
    std::string text = result.out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return result.exitCode == 0 ? text : "ffprobe failed: " + result.err;
}

namespace {

struct LoudPart {
    std::vector<int16_t> left;
    size_t first = 0;
    size_t last = 0;  // past the last loud sample
};

LoudPart LoudPartOf(const std::string& pcm) {
    LoudPart part;
    for (size_t i = 0; i + 3 < pcm.size(); i += 4)
        part.left.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | (static_cast<uint8_t>(pcm[i + 1]) << 8)));
    constexpr int kLoud = 1000;
    part.last = part.left.size();
    while (part.first < part.last && std::abs(part.left[part.first]) < kLoud) ++part.first;
    while (part.last > part.first && std::abs(part.left[part.last - 1]) < kLoud) --part.last;
    return part;
}

}  // namespace

double LoudSeconds(const std::string& pcm, int sampleRate) {
    const LoudPart part = LoudPartOf(pcm);
    return static_cast<double>(part.last - part.first) / sampleRate;
}

double ToneFrequency(const std::string& pcm, int sampleRate) {
    const LoudPart part = LoudPartOf(pcm);
    const std::vector<int16_t>& left = part.left;
    const size_t first = part.first, last = part.last;
    size_t firstCrossing = 0, lastCrossing = 0;
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(sampleRate) /
           static_cast<double>(lastCrossing - firstCrossing);
}

bool SynthesizeSound(const std::string& file, int seconds, const std::vector<std::string>& sound) {
    std::vector<std::string> command{"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", file, "synth",
                                     std::to_string(seconds)};
    command.insert(command.end(), sound.begin(), sound.end());
    return RunCommand(command).exitCode == 0;
}

NarrowPipe::NarrowPipe(std::string path) : FPath(std::move(path)) {
    if (mkfifo(FPath.c_str(), 0600) != 0) return;
    FReading = open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FReady = FReading >= 0 && fcntl(FReading, F_SETPIPE_SZ, 4096) > 0;
}

NarrowPipe::~NarrowPipe() {
    if (FReading >= 0) close(FReading);
}

bool NarrowPipe::TakeWhatIsThere(std::string& into) {
    char block[4096];
    ssize_t got;
    while ((got = read(FReading, block, sizeof block)) > 0) into.append(block, static_cast<size_t>(got));
    return got == 0;
}

void NarrowPipe::ReadToEnd(std::string& into) {
    fcntl(FReading, F_SETFL, 0);
    char block[4096];
    for (;;) {
        const ssize_t got = read(FReading, block, sizeof block);
        if (got > 0)
            into.append(block, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
}

}  // namespace rova::test
