#pragma once
// The Record page's format choice in the settings. RecConfig.xml keeps only what older copies of
// the program know: the index of MP3, Ogg Vorbis or WAV. A format beyond them (FLAC, Opus) and the
// quality of each go into the extra settings ("Record/Format", "Flac/Level", "Opus/BitRate"); the
// file then keeps the classic format chosen last (MP3 when none was).
#include <QComboBox>
#include <QSpinBox>

#include "app/FormStorage.h"
#include "app/RadioGroup.h"

namespace rova {

class TRecordFormatSetting {
public:
    TRecordFormatSetting(TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate);

    // The stored property of RecConfig.xml, under the key the choice has always had.
    TFormStorage::TStoredProperty ClassicIndex();
    // After the stored properties are restored, and when they are saved.
    void RestoreExtras();
    void SaveExtras();

private:
    TRadioGroup* FFormats;
    QSpinBox* FFlacLevel;
    QComboBox* FOpusBitRate;
    int FLastClassic = 0;
};

}  // namespace rova
