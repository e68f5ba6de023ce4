#pragma once
// What keeps the window's settings: the settings file RecConfig.xml, the form storage that writes
// the controls into it, the proxy password stored beside it ("kljuc") and the record and rip
// formats' extra settings. Destroyed in reverse order of the members: the form storage first, which uses
// the others up to its own end (it saves the controls if no close did).
#include <QComboBox>
#include <QSpinBox>
#include <QWidget>
#include <memory>

#include "app/FormStorage.h"
#include "app/RadioGroup.h"
#include "app/FormatSetting.h"
#include "app/StoredPassword.h"
#include "platform/XmlFileStorage.h"

namespace rova {

// A page's format choice and its quality controls.
struct TFormatControls {
    TRadioGroup* formats;
    QSpinBox* flacLevel;
    QComboBox* opusBitRate;
};

struct TSettingsStores {
    // `form` is the window whose controls MasterStore keeps.
    TSettingsStores(QWidget* form, const TFormatControls& record);

    const std::unique_ptr<TXmlFileStorage> XmlStore;
    const std::unique_ptr<TStoredPassword> ProxyPassword;
    const std::unique_ptr<TFormatSetting> RecordFormatSetting;
    // Once the CD page is built.
    std::unique_ptr<TFormatSetting> RipFormatSetting;
    const std::unique_ptr<TFormStorage> MasterStore;
};

}  // namespace rova
