#include "app/SoundCardChecks.h"

#include "platform/WaveIn.h"

namespace rova {

SoundDeviceCounts CurrentSoundDeviceCounts() {
    const WaveDeviceCounts counts = CountWaveDevices();
    return {counts.waveOut, counts.waveIn};
}

QString SoundCardProblem(const SoundDeviceCounts& counts) {
    if (counts.waveOut == 0)
        return QStringLiteral(
            "Leider wurde auf Ihrem Betriebssystem keine funktionierende Soundkarte gefunden!\r\n"
            "Mögliche Ursachen können falsche oder fehlerhaft installierte Treiber sein!\r\n\r\n"
            "Rova Recorder wird nun beendet!");
    if (counts.waveIn == 0)
        return QStringLiteral(
            "Ihre Soundkarte unterstützt keine Aufnahme!\r\n"
            "Mögliche Ursachen können falsche oder fehlerhaft installierte Treiber sein!\r\n"
            "Einige Soundkarten unterstützen nur die Wiedergabe aber keine Aufnahme!\r\n"
            "Nähere Informationen hierzu entnehmen Sie bitte dem Handbuch Ihrer Soundkarte.\r\n\r\n"
            "Rova Recorder wird nun beendet!");
    return {};
}

}  // namespace rova
