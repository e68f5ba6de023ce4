// Which of the system's capture PCMs are offered, in what order and under which name.
#include <gtest/gtest.h>

#include "capturedevices/CaptureDevices.h"

using namespace capturedevices;

namespace {

Candidate Card(const std::string& pcm, int card, int device, const std::string& cardDevice) {
    Candidate candidate;
    candidate.pcm = pcm;
    candidate.description = cardDevice + ", " + pcm;
    candidate.card = card;
    candidate.device = device;
    candidate.cardDevice = cardDevice;
    return candidate;
}

Candidate Plugin(const std::string& pcm, const std::string& description, SoundServer server = SoundServer::None,
                 bool converter = false) {
    Candidate candidate;
    candidate.pcm = pcm;
    candidate.description = description;
    candidate.server = server;
    candidate.converter = converter;
    return candidate;
}

std::vector<std::pair<std::string, std::string>> Chosen(const std::vector<Candidate>& candidates) {
    std::vector<std::pair<std::string, std::string>> chosen;
    for (const auto& device : ChooseCaptureDevices(candidates)) chosen.emplace_back(device.pcm, device.name);
    return chosen;
}

}  // namespace

TEST(CaptureDeviceChoice, DefaultFirstOneEntryPerCardDeviceNoConvertersNoSecondServer) {
    const std::string analog = "HDA Intel PCH: ALC892 Analog";
    const std::string digital = "HDA Intel PCH: ALC892 Digital";
    const std::vector<Candidate> candidates{
        Plugin("lavrate", "Rate Converter Plugin Using Libav/FFmpeg Library", SoundServer::None, true),
        Plugin("pulse", "PulseAudio Sound Server", SoundServer::PulseAudio),
        Plugin("default", "Playback/recording through the PulseAudio sound server", SoundServer::PulseAudio),
        Card("sysdefault:CARD=PCH", 0, 0, analog),
        Card("dsnoop:CARD=PCH,DEV=0", 0, 0, analog),
        Card("hw:CARD=PCH,DEV=0", 0, 0, analog),
        Card("plughw:CARD=PCH,DEV=0", 0, 0, analog),
        Card("hw:CARD=PCH,DEV=2", 0, 2, digital),
        Plugin("upmix", "Plugin for channel upmix (4,6,8)", SoundServer::None, true),
        Plugin("rova_tone", "Rova Ton, aus einer Datei"),
    };
    EXPECT_EQ(Chosen(candidates), (std::vector<std::pair<std::string, std::string>>{
                                      {"default", "Standard (PulseAudio)"},
                                      {"plughw:CARD=PCH,DEV=0", analog},
                                      {"hw:CARD=PCH,DEV=2", digital},
                                      {"rova_tone", "Rova Ton, aus einer Datei"},
                                  }));
}

TEST(CaptureDeviceChoice, DefaultIsNamedByWhatItRecordsThrough) {
    struct Case {
        Candidate standard;
        std::string name;
    };
    Candidate onCard = Card("default", 1, 0, "USB Audio: Mikrofon");
    onCard.converter = true;
    const Case cases[] = {
        {Plugin("default", "", SoundServer::PipeWire), "Standard (PipeWire)"},
        {onCard, "Standard (USB Audio: Mikrofon)"},
        {Plugin("default", "", SoundServer::None, true), "Standard"},
    };
    for (const auto& c : cases) {
        const auto chosen = Chosen({c.standard, Plugin("pulse", "PulseAudio Sound Server", SoundServer::PulseAudio)});
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.front().second, c.name);
        // A server the default does not go through is a device of its own.
        EXPECT_EQ(chosen.size(), c.standard.server == SoundServer::PulseAudio ? 1u : 2u) << c.name;
    }
}
