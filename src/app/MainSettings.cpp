// The settings file: which controls it keeps, and the proxy password beside it.
#include "app/DefaultFolders.h"
#include "app/Main.h"
#include "platform/XmlSettingsValues.h"

namespace rova {

void TForm1::CreateSettingsStorage() {
    Settings = std::make_unique<TSettingsStores>(this, TFormatControls{rgFormat, FlacLevel, cbOpusBitRate});
    TFormStorage& store = *Settings->MasterStore;
    // The CD page's controls, with the values they start with.
    using Property = TFormStorage::TStoredProperty;
    const auto cd = [this](const char* key, QString initialText, std::function<Property()> make) {
        return CdPageValues.Stored(QString::fromLatin1(key), std::move(initialText), std::move(make));
    };
    const Property ripFolder = cd("txtCdAusgabeOrdner_Text", QString(), [this] { return StoredText(txtCdAusgabeOrdner); });
    const Property useProxy = cd("cbUseProxy_Checked", BooleanText(false), [this] { return StoredChecked(cbUseProxy); });
    const Property proxyUserName =
        cd("txtProxyUserName_Text", QString(), [this] { return StoredText(txtProxyUserName); });
    const Property proxyServer = cd("txtProxyServer_Text", QString(), [this] { return StoredText(txtProxyServer); });
    // In this order: restoring a later one may rely on an earlier one's handler having run.
    // clang-format off
    store.StoredProps = {
        StoredItemIndex(cbBitRate),
        StoredItemIndex(cbHerz),
        StoredValue(OggCompression),
        StoredText(txtSaveFile),
        ripFolder,
        cd("RipFormatGroup_ItemIndex", IntegerText(0), [this] { return Settings->RipFormatSetting->ClassicIndex(); }),
        StoredItemIndex(cbRecordSource),
        Settings->RecordFormatSetting->ClassicIndex(),
        cd("CdRipMp3BitRate_ItemIndex", IntegerText(11), [this] { return StoredItemIndex(CdRipMp3BitRate); }),
        cd("CdRipOggBitRate_Value", FloatText(40), [this] { return StoredValue(CdRipOggBitRate); }),
        useProxy,
        proxyUserName,
        proxyServer,
        cd("txtProxyPort_Text", QStringLiteral("8080"), [this] { return StoredText(txtProxyPort); }),
        cd("cbTempStringList_Checked", BooleanText(false), [this] { return StoredChecked(cbTempStringList); }),
        cd("cbFreeDbServer_ItemIndex", IntegerText(0), [this] { return StoredItemIndex(cbFreeDbServer); }),
        cd("cbShowCdDrives_ItemIndex", IntegerText(-1), [this] { return StoredItemIndex(cbShowCdDrives); }),
        StoredChecked(cbDirectSoundInput),
        StoredChecked(cbWaveSoundInput),
    };
    // clang-format on
    Settings->ProxyPassword->OnRestore = [this](const QString& password) { MasterStoreStoredValues0Restore(password); };
    store.OnRestored = [this, ripFolder, useProxy, proxyUserName, proxyServer](const TXmlSettingsDocument& document) {
        // A stored folder wins; without one the desktop's music folder is offered.
        if (txtSaveFile->text().isEmpty()) txtSaveFile->setText(DefaultRecordFolder());
        if (ripFolder.Text().isEmpty()) ripFolder.Restore(DefaultRipFolder());
        Settings->ProxyPassword->Restore(document, Settings->MasterStore->AppStoragePath());
        // The keyring is asked (and its library loaded) once the password may be needed: at once
        // when the settings name a proxy, else when the proxy is switched on.
        if (BooleanOfText(useProxy.Text()) || !proxyServer.Text().isEmpty() || !proxyUserName.Text().isEmpty())
            Settings->ProxyPassword->LookUp();
        Settings->RecordFormatSetting->RestoreExtras();
        CdPageValues.WhenMade([this] { Settings->RipFormatSetting->RestoreExtras(); });
    };
    store.OnSaved = [this](TXmlSettingsDocument& document) {
        Settings->ProxyPassword->Save(document, Settings->MasterStore->AppStoragePath());
        SaveWindowSize();
        Settings->RecordFormatSetting->SaveExtras();
        // A page never built changed nothing there.
        if (Settings->RipFormatSetting) Settings->RipFormatSetting->SaveExtras();
    };
}

void TForm1::BindCdPageSettings() {
    Settings->RipFormatSetting =
        std::make_unique<TFormatSetting>(RipFormatGroup, CdRipFlacLevel, CdRipOpusBitRate, kRipFormatKeys);
    txtProxyPasswort->setText(Settings->ProxyPassword->Value());
    // Every edit by the user (keys, paste, cut), not key releases alone: a password pasted with the
    // mouse is kept too.
    connect(txtProxyPasswort, &QLineEdit::textEdited, this,
            Guarded(txtProxyPasswort, [this] { txtProxyPasswortKeyUp(); }));
}

void TForm1::MasterStoreStoredValues0Restore(const QString& value) {
    // Until the CD page is built the password stays with the stored settings alone.
    if (txtProxyPasswort) txtProxyPasswort->setText(value);
}

void TForm1::txtProxyPasswortKeyUp() {
    Settings->ProxyPassword->Edited(txtProxyPasswort->text());
}

}  // namespace rova
