#include "app/FormatSetting.h"

#include "app/ExtraSettings.h"
#include "audio/OutputFormat.h"

namespace rova {

namespace {

bool IsClassic(int index) {
    return index >= WindowIndex(OutputFormat::Mp3) && index <= WindowIndex(OutputFormat::Wav);
}

}  // namespace

const TFormatSettingKeys kRecordFormatKeys{QStringLiteral("Record/Format"), QStringLiteral("Flac/Level"),
                                           QStringLiteral("Opus/BitRate")};
const TFormatSettingKeys kRipFormatKeys{QStringLiteral("Rip/Format"), QStringLiteral("Rip/FlacLevel"),
                                        QStringLiteral("Rip/OpusBitRate")};

TFormatSetting::TFormatSetting(TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate,
                               TFormatSettingKeys keys)
    : FFormats(formats), FFlacLevel(flacLevel), FOpusBitRate(opusBitRate), FKeys(std::move(keys)) {}

TFormStorage::TStoredProperty TFormatSetting::ClassicIndex() {
    TFormStorage::TStoredProperty classic = StoredItemIndex(FFormats);
    return {classic.Key,
            [this] {
                if (IsClassic(FFormats->ItemIndex())) FLastClassic = FFormats->ItemIndex();
                return QString::number(FLastClassic);
            },
            [this, restore = classic.Restore](const QString& text) {
                restore(text);
                if (IsClassic(FFormats->ItemIndex())) FLastClassic = FFormats->ItemIndex();
            }};
}

void TFormatSetting::RestoreExtras() {
    const auto extras = OpenExtraSettings();
    FFlacLevel->setValue(extras->value(FKeys.flacLevel, FFlacLevel->value()).toInt());
    const QString bitRate = extras->value(FKeys.opusBitRate, FOpusBitRate->currentText()).toString();
    if (const int item = FOpusBitRate->findText(bitRate); item >= 0) FOpusBitRate->setCurrentIndex(item);
    const auto format = FormatOfOptionWord(extras->value(FKeys.format).toString().toStdString());
    if (format && !IsClassic(WindowIndex(*format))) FFormats->SetItemIndex(WindowIndex(*format));
}

void TFormatSetting::SaveExtras() {
    const auto extras = OpenExtraSettings();
    extras->setValue(FKeys.flacLevel, FFlacLevel->value());
    extras->setValue(FKeys.opusBitRate, FOpusBitRate->currentText().toInt());
    const auto format = FormatOfWindowIndex(FFormats->ItemIndex());
    if (format && !IsClassic(WindowIndex(*format)))
        extras->setValue(FKeys.format, QString::fromLatin1(OptionWord(*format)));
    else
        extras->remove(FKeys.format);
}

}  // namespace rova
