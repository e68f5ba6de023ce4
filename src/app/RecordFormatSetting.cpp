#include "app/RecordFormatSetting.h"

#include "app/ExtraSettings.h"
#include "audio/OutputFormat.h"

namespace rova {

namespace {

const QString kFormatKey = QStringLiteral("Record/Format");
const QString kFlacLevelKey = QStringLiteral("Flac/Level");
const QString kOpusBitRateKey = QStringLiteral("Opus/BitRate");

bool IsClassic(int index) {
    return index >= WindowIndex(OutputFormat::Mp3) && index <= WindowIndex(OutputFormat::Wav);
}

}  // namespace

TRecordFormatSetting::TRecordFormatSetting(TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate)
    : FFormats(formats), FFlacLevel(flacLevel), FOpusBitRate(opusBitRate) {}

TFormStorage::TStoredProperty TRecordFormatSetting::ClassicIndex() {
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

void TRecordFormatSetting::RestoreExtras() {
    const auto extras = OpenExtraSettings();
    FFlacLevel->setValue(extras->value(kFlacLevelKey, FFlacLevel->value()).toInt());
    const QString bitRate = extras->value(kOpusBitRateKey, FOpusBitRate->currentText()).toString();
    if (const int item = FOpusBitRate->findText(bitRate); item >= 0) FOpusBitRate->setCurrentIndex(item);
    const auto format = FormatOfOptionWord(extras->value(kFormatKey).toString().toStdString());
    if (format && !IsClassic(WindowIndex(*format))) FFormats->SetItemIndex(WindowIndex(*format));
}

void TRecordFormatSetting::SaveExtras() {
    const auto extras = OpenExtraSettings();
    extras->setValue(kFlacLevelKey, FFlacLevel->value());
    extras->setValue(kOpusBitRateKey, FOpusBitRate->currentText().toInt());
    const auto format = FormatOfWindowIndex(FFormats->ItemIndex());
    if (format && !IsClassic(WindowIndex(*format)))
        extras->setValue(kFormatKey, QString::fromLatin1(OptionWord(*format)));
    else
        extras->remove(kFormatKey);
}

}  // namespace rova
