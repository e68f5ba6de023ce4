#pragma once
// What keeps the window's settings: the settings file RecConfig.xml, the form storage that writes
// the controls into it, the proxy password stored beside it ("kljuc") and the record format's
// extra settings. Destroyed in reverse order of the members: the form storage first, which uses
// the others up to its own end (it saves the controls if no close did).
#include <QComboBox>
#include <QSpinBox>
#include <QWidget>
#include <memory>

#include "app/FormStorage.h"
#include "app/RadioGroup.h"
#include "app/RecordFormatSetting.h"
#include "app/StoredPassword.h"
#include "platform/XmlFileStorage.h"

namespace rova {

struct TSettingsStores {
    // `form` is the window whose controls MasterStore keeps; the three controls are the record
    // format's.
    TSettingsStores(QWidget* form, TRadioGroup* formats, QSpinBox* flacLevel, QComboBox* opusBitRate);

    const std::unique_ptr<TXmlFileStorage> XmlStore;
    const std::unique_ptr<TStoredPassword> ProxyPassword;
    const std::unique_ptr<TRecordFormatSetting> RecordFormatSetting;
    const std::unique_ptr<TFormStorage> MasterStore;
};

}  // namespace rova
