// The settings file: which controls it keeps, and the proxy password beside it.
#include "app/DefaultFolders.h"
#include "app/ExtraSettings.h"
#include "app/Main.h"

namespace rova {

namespace {

const QString kReplayGainKey = QStringLiteral("Rip/ReplayGain");

}  // namespace

void TForm1::CreateSettingsStorage() {
    Settings = std::make_unique<TSettingsStores>(this, TFormatControls{rgFormat, FlacLevel, cbOpusBitRate},
                                                 TFormatControls{RipFormatGroup, CdRipFlacLevel, CdRipOpusBitRate});
    TFormStorage& store = *Settings->MasterStore;
    // In this order: restoring a later one may rely on an earlier one's handler having run.
    // clang-format off
    store.StoredProps = {
        StoredItemIndex(cbBitRate),
        StoredItemIndex(cbHerz),
        StoredValue(OggCompression),
        StoredText(txtSaveFile),
        StoredText(txtCdAusgabeOrdner),
        Settings->RipFormatSetting->ClassicIndex(),
        StoredItemIndex(cbRecordSource),
        Settings->RecordFormatSetting->ClassicIndex(),
        StoredItemIndex(CdRipMp3BitRate),
        StoredValue(CdRipOggBitRate),
        StoredChecked(cbUseProxy),
        StoredText(txtProxyUserName),
        StoredText(txtProxyServer),
        StoredText(txtProxyPort),
        StoredChecked(cbTempStringList),
        StoredItemIndex(cbFreeDbServer),
        StoredItemIndex(cbShowCdDrives),
        StoredChecked(cbDirectSoundInput),
        StoredChecked(cbWaveSoundInput),
    };
    // clang-format on
    Settings->ProxyPassword->OnRestore = [this](const QString& password) { MasterStoreStoredValues0Restore(password); };
    store.OnRestored = [this](const TXmlSettingsDocument& document) {
        // A stored folder wins; without one the desktop's music folder is offered.
        if (txtSaveFile->text().isEmpty()) txtSaveFile->setText(DefaultRecordFolder());
        if (txtCdAusgabeOrdner->text().isEmpty()) txtCdAusgabeOrdner->setText(DefaultRipFolder());
        Settings->ProxyPassword->Restore(document, Settings->MasterStore->AppStoragePath());
        // The keyring is asked (and its library loaded) once the password may be needed: at once
        // when the settings name a proxy, else when the proxy is switched on.
        if (cbUseProxy->isChecked() || !txtProxyServer->text().isEmpty() || !txtProxyUserName->text().isEmpty())
            Settings->ProxyPassword->LookUp();
        Settings->RecordFormatSetting->RestoreExtras();
        Settings->RipFormatSetting->RestoreExtras();
        cbReplayGain->setChecked(OpenExtraSettings()->value(kReplayGainKey, true).toBool());
    };
    store.OnSaved = [this](TXmlSettingsDocument& document) {
        Settings->ProxyPassword->Save(document, Settings->MasterStore->AppStoragePath());
        SaveWindowSize();
        Settings->RecordFormatSetting->SaveExtras();
        Settings->RipFormatSetting->SaveExtras();
        OpenExtraSettings()->setValue(kReplayGainKey, cbReplayGain->isChecked());
    };
    // Every edit by the user (keys, paste, cut), not key releases alone: a password pasted with the
    // mouse is kept too.
    connect(txtProxyPasswort, &QLineEdit::textEdited, this,
            Guarded(txtProxyPasswort, [this] { txtProxyPasswortKeyUp(); }));
}

void TForm1::MasterStoreStoredValues0Restore(const QString& value) {
    txtProxyPasswort->setText(value);
}

void TForm1::txtProxyPasswortKeyUp() {
    Settings->ProxyPassword->Edited(txtProxyPasswort->text());
}

}  // namespace rova
