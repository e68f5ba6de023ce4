#include "app/SettingsStores.h"

#include "platform/AppFiles.h"

namespace rova {

TSettingsStores::TSettingsStores(QWidget* form, const TFormatControls& record)
    : XmlStore(std::make_unique<TXmlFileStorage>(AppFilePath("RecConfig.xml"))),
      ProxyPassword(std::make_unique<TStoredPassword>(XmlStore->FileName())),
      RecordFormatSetting(std::make_unique<TFormatSetting>(record.formats, record.flacLevel, record.opusBitRate,
                                                           kRecordFormatKeys)),
      MasterStore(std::make_unique<TFormStorage>(form, *XmlStore, "RovaRecorder\\")) {
    MasterStore->setObjectName(QStringLiteral("MasterStore"));
}

}  // namespace rova
