#include "app/EncoderQualityControls.h"

#include "app/StepSpinBox.h"
#include "audio/ACS_Flac.h"
#include "audio/ACS_Opus.h"

namespace rova {

QSpinBox* NewFlacLevelControl(QWidget* parent) {
    auto* level = new TStepSpinBox(0, 8, 1, TFlacOut::kDefaultLevel, parent);
    level->setToolTip(
        QStringLiteral("FLAC ist immer verlustfrei: 0 packt am schnellsten,\r\n8 gibt die kleinste Datei."));
    return level;
}

QComboBox* NewOpusBitRateControl(QWidget* parent) {
    auto* bitRate = new QComboBox(parent);
    bitRate->addItems({QStringLiteral("24"), QStringLiteral("32"), QStringLiteral("48"), QStringLiteral("64"),
                       QStringLiteral("96"), QStringLiteral("128"), QStringLiteral("160"),
                       QStringLiteral("192"), QStringLiteral("256"), QStringLiteral("320")});
    bitRate->setCurrentText(QString::number(TOpusOut::kDefaultBitRate / 1000));
    bitRate->setToolTip(
        QStringLiteral("Opus-Dateien haben immer 48000 Hz.\r\nFür Sprache genügen 32 kbit/s."));
    return bitRate;
}

}  // namespace rova
