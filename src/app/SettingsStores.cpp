#include "app/SettingsStores.h"

#include "platform/AppFiles.h"

namespace rova {

TSettingsStores::TSettingsStores(QWidget* form, TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate)
    : XmlStore(std::make_unique<TXmlFileStorage>(AppFilePath("RecConfig.xml"))),
      ProxyPassword(std::make_unique<TStoredPassword>(XmlStore->FileName())),
      RecordFormatSetting(std::make_unique<TRecordFormatSetting>(formats, flacLevel, opusBitRate)),
      MasterStore(std::make_unique<TFormStorage>(form, *XmlStore, "RovaRecorder\\")) {
    MasterStore->setObjectName(QStringLiteral("MasterStore"));
}

}  // namespace rova
