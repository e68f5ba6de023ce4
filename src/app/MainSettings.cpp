// The settings file: which controls it keeps, and the proxy password beside it.
#include "app/DefaultFolders.h"
#include "app/ExtraSettings.h"
#include "app/Main.h"
#include "platform/AppFiles.h"

namespace rova {

namespace {

const QString kReplayGainKey = QStringLiteral("Rip/ReplayGain");

}  // namespace

void TForm1::CreateSettingsStorage() {
    XmlStore = std::make_unique<TXmlFileStorage>(AppFilePath("RecConfig.xml"));
    ProxyPassword = std::make_unique<TStoredPassword>(XmlStore->FileName());
    MasterStore = std::make_unique<TFormStorage>(this, *XmlStore, "RovaRecorder\\");
    MasterStore->setObjectName(QStringLiteral("MasterStore"));
    RecordFormatSetting = std::make_unique<TFormatSetting>(rgFormat, FlacLevel, cbOpusBitRate, kRecordFormatKeys);
    RipFormatSetting =
        std::make_unique<TFormatSetting>(RipFormatGroup, CdRipFlacLevel, CdRipOpusBitRate, kRipFormatKeys);
    // In this order: restoring a later one may rely on an earlier one's handler having run.
    // clang-format off
    MasterStore->StoredProps = {
        StoredItemIndex(cbBitRate),
        StoredItemIndex(cbHerz),
        StoredValue(OggCompression),
        StoredText(txtSaveFile),
        StoredText(txtCdAusgabeOrdner),
        RipFormatSetting->ClassicIndex(),
        StoredItemIndex(cbRecordSource),
        RecordFormatSetting->ClassicIndex(),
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
    ProxyPassword->OnRestore = [this](const QString& password) { MasterStoreStoredValues0Restore(password); };
    MasterStore->OnRestored = [this](const TXmlSettingsDocument& document) {
        // A stored folder wins; without one the desktop's music folder is offered.
        if (txtSaveFile->text().isEmpty()) txtSaveFile->setText(DefaultRecordFolder());
        if (txtCdAusgabeOrdner->text().isEmpty()) txtCdAusgabeOrdner->setText(DefaultRipFolder());
        ProxyPassword->Restore(document, MasterStore->AppStoragePath());
        RecordFormatSetting->RestoreExtras();
        RipFormatSetting->RestoreExtras();
        cbReplayGain->setChecked(OpenExtraSettings()->value(kReplayGainKey, true).toBool());
    };
    MasterStore->OnSaved = [this](TXmlSettingsDocument& document) {
        ProxyPassword->Save(document, MasterStore->AppStoragePath());
        SaveWindowSize();
        RecordFormatSetting->SaveExtras();
        RipFormatSetting->SaveExtras();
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
    ProxyPassword->Edited(txtProxyPasswort->text());
}

}  // namespace rova
