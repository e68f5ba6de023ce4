#pragma once
// A page's format choice in the settings (the Record page's and the CD page's). RecConfig.xml keeps
// only what older copies of the program know: the index of MP3, Ogg Vorbis or WAV. A format beyond
// them (FLAC, Opus) and the quality of each go into the extra settings under the page's keys; the
// file then keeps the classic format chosen last (MP3 when none was).
#include <QComboBox>
#include <QSpinBox>

#include "app/FormStorage.h"
#include "app/RadioGroup.h"

namespace rova {

struct TFormatSettingKeys {
    QString format;
    QString flacLevel;
    QString opusBitRate;
};

// The Record page's keys: "Record/Format", "Flac/Level", "Opus/BitRate".
extern const TFormatSettingKeys kRecordFormatKeys;
// The CD page's keys: "Rip/Format", "Rip/FlacLevel", "Rip/OpusBitRate".
extern const TFormatSettingKeys kRipFormatKeys;

class TFormatSetting {
public:
    TFormatSetting(TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate,
                   TFormatSettingKeys keys);

    // The stored property of RecConfig.xml, under the key the choice has always had.
    TFormStorage::TStoredProperty ClassicIndex();
    // After the stored properties are restored, and when they are saved.
    void RestoreExtras();
    void SaveExtras();

private:
    TRadioGroup* FFormats;
    QSpinBox* FFlacLevel;
    QComboBox* FOpusBitRate;
    const TFormatSettingKeys FKeys;
    int FLastClassic = 0;
};

}  // namespace rova
