#include "app/SettingsStores.h"

#include "platform/AppFiles.h"

namespace rova {

namespace {

std::unique_ptr<TFormatSetting> FormatSetting(const TFormatControls& controls, const TFormatSettingKeys& keys) {
    return std::make_unique<TFormatSetting>(controls.formats, controls.flacLevel, controls.opusBitRate, keys);
}

}  // namespace

TSettingsStores::TSettingsStores(QWidget* form, const TFormatControls& record, const TFormatControls& rip)
    : XmlStore(std::make_unique<TXmlFileStorage>(AppFilePath("RecConfig.xml"))),
      ProxyPassword(std::make_unique<TStoredPassword>(XmlStore->FileName())),
      RecordFormatSetting(FormatSetting(record, kRecordFormatKeys)),
      RipFormatSetting(FormatSetting(rip, kRipFormatKeys)),
      MasterStore(std::make_unique<TFormStorage>(form, *XmlStore, "RovaRecorder\\")) {
    MasterStore->setObjectName(QStringLiteral("MasterStore"));
}

}  // namespace rova
