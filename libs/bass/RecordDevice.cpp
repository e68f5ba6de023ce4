#include "RecordDevice.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <optional>

#include "BassApi.h"
#include "CaptureDeviceList.h"
#include "Channels.h"
#include "InputLines.h"
#include "LevelChannel.h"
#include "ServerLines.h"
#include "capturedevices/ServerRoute.h"

namespace rova::basslib {

namespace {

struct ChosenDevice {
    std::string pcm;
    std::unique_ptr<RecordLines> lines;
};
std::unique_ptr<ChosenDevice> chosen;

// The sound card behind a PCM, -1 for plugins without one (files, network, null).
int CardOf(snd_pcm_t* pcm) {
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    if (snd_pcm_info(pcm, info) < 0) return -1;
    return snd_pcm_info_get_card(info);
}

// What the device's driver offers as lines (the sound server's source, the card's mixer, or none);
// null when the device does not answer.
std::unique_ptr<RecordLines> OpenLines(const std::string& pcmName) {
    const capturedevices::ServerRoute route = capturedevices::RouteOf(pcmName);
    // PulseAudio's plugin PCM is a client of the server and nothing else: the device answers when
    // the server does, which reading the source's lines asks anyway.
    if (route.server == capturedevices::SoundServer::PulseAudio) return ServerLines::Open(route.source);
    // Opened only to prove the device answers and to find its card; the level channel opens it again.
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) return nullptr;
    const int card = CardOf(pcm);
    snd_pcm_close(pcm);
    if (route.server != capturedevices::SoundServer::None) {
        // PipeWire's own plugin answers also where no server speaks PulseAudio's protocol.
        if (auto lines = ServerLines::Open(route.source)) return lines;
    } else if (card >= 0) {
        return std::make_unique<InputLines>(card);
    }
    return std::make_unique<NoRecordLines>();
}

bool ValidLine(int input) {
    return chosen && input >= 0 && input < chosen->lines->Count();
}

}  // namespace

std::string RecordPcm() {
    return chosen ? chosen->pcm : std::string();
}

}  // namespace rova::basslib

extern "C" {

BOOL BASS_RecordInit(int device) {
    using namespace rova::basslib;
    if (chosen) return RovaBass_Fail(BASS_ERROR_ALREADY);
    const std::optional<std::string> devicePcm = CapturePcm(device);
    if (!devicePcm) return RovaBass_Fail(BASS_ERROR_DEVICE);
    std::unique_ptr<RecordLines> lines = OpenLines(*devicePcm);
    if (!lines) return RovaBass_Fail(BASS_ERROR_DRIVER);
    chosen = std::make_unique<ChosenDevice>();
    chosen->pcm = *devicePcm;
    chosen->lines = std::move(lines);
    RovaBass_Succeed();
    return 1;
}

BOOL BASS_RecordFree(void) {
    using namespace rova::basslib;
    if (!chosen) return RovaBass_Fail(BASS_ERROR_INIT);
    for (const DWORD handle : HandlesOf<RecordChannel>()) RemoveChannel(handle);
    chosen.reset();
    RovaBass_Succeed();
    return 1;
}

const char* BASS_RecordGetInputName(int input) {
    using namespace rova::basslib;
    if (!chosen || !ValidLine(input)) {
        RovaBass_Fail(chosen ? BASS_ERROR_ILLPARAM : BASS_ERROR_INIT);
        return nullptr;
    }
    RovaBass_Succeed();
    return chosen->lines->Name(input);
}

DWORD BASS_RecordGetInput(int input) {
    using namespace rova::basslib;
    constexpr DWORD kNoInput = 0xFFFFFFFF;
    if (!chosen || !ValidLine(input)) {
        RovaBass_Fail(chosen ? BASS_ERROR_ILLPARAM : BASS_ERROR_INIT);
        return kNoInput;
    }
    RovaBass_Succeed();
    const RecordLines& lines = *chosen->lines;
    return (lines.SwitchedOn(input) ? 0 : BASS_INPUT_OFF) | static_cast<DWORD>(lines.Level(input));
}

BOOL BASS_RecordSetInput(int input, DWORD setting) {
    using namespace rova::basslib;
    if (!chosen) return RovaBass_Fail(BASS_ERROR_INIT);
    if (!ValidLine(input)) return RovaBass_Fail(BASS_ERROR_ILLPARAM);
    RecordLines& lines = *chosen->lines;
    if (setting & BASS_INPUT_OFF) lines.Switch(input, false);
    if (setting & BASS_INPUT_ON) lines.Switch(input, true);
    if (setting & BASS_INPUT_LEVEL) lines.SetLevel(input, static_cast<int>(setting & 0xFFFF));
    RovaBass_Succeed();
    return 1;
}
}
