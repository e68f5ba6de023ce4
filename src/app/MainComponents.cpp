// The components the window owns: the six sinks, the CD source and the CDDB client.
#include "app/Main.h"

namespace rova {

// Creates the components as named children of Components and wires their events to the window's
// handlers. The sinks must exist before FileSinks is walked, as the handlers are set on the
// objects it returns.
void TForm1::CreateComponents() {
    Components.SetName("Form1");
    auto named = [](auto* component, const char* name) {
        component->SetName(name);
        return component;
    };
    MP3Out1 = named(new TMP3Out(&Components), "MP3Out1");
    VorbisOut1 = named(new TVorbisOut(&Components), "VorbisOut1");
    WaveOut1 = named(new TWaveOut(&Components), "WaveOut1");
    FlacOut1 = named(new TFlacOut(&Components), "FlacOut1");
    OpusOut1 = named(new TOpusOut(&Components), "OpusOut1");
    NULLOut1 = named(new TNULLOut(&Components), "NULLOut1");
    CDRippIn = named(new TCDIn(&Components), "CDRippIn");
    CDDBConnect = named(new TCDDBConnect(&Components), "CDDBConnect");

    // The file sinks share one done and one exception handler; despite the handlers' names they
    // serve more than VorbisOut1, and sender tells which sink reports.
    for (TACSFileOut* sink : FileSinks()) {
        sink->OnDone = [this](TComponent* sender) { VorbisOut1Done(sender); };
        sink->OnThreadException = [this](TComponent* sender, const std::exception& e) {
            VorbisOut1ThreadException(sender, e);
        };
    }
    // These three handlers do the same thing: they move the volume slider to the current wave
    // volume.
    MP3Out1->OnProgress = [this](TComponent* sender) { MP3Out1Progress(sender); };
    VorbisOut1->OnProgress = [this](TComponent* sender) { VorbisOut1Progress(sender); };
    WaveOut1->OnProgress = [this](TComponent* sender) { WaveOut1Progress(sender); };
    NULLOut1->OnThreadException = [this](TComponent* sender, const std::exception& e) {
        NULLOut1ThreadException(sender, e);
    };
}

}  // namespace rova
