#pragma once
// Keeps a window's position and chosen control values in the settings document. Restores them at
// the window's first show, each value through the control's own setter so that its handlers run;
// saves them into the document when a close is accepted or, without one, when the storage is
// destroyed (which must happen while the controls still exist). Main thread only.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "app/RadioGroup.h"
#include "platform/XmlFileStorage.h"

namespace rova {

class TFormStorage : public QObject {
    Q_OBJECT
public:
    // One stored control value: its key (component, "_", property) and its text in the file.
    struct TStoredProperty {
        QString Key;
        std::function<QString()> Text;
        // Sets the control from the text; a text that is no value may leave it unchanged.
        std::function<void(const QString&)> Restore;
    };

    // `path`: the element below the document's root that holds the values ("RovaRecorder").
    TFormStorage(QWidget* form, TXmlFileStorage& storage, std::string path);
    ~TFormStorage() override;

    const std::string& AppStoragePath() const { return FPath; }

    std::vector<TStoredProperty> StoredProps;
    // Run after the stored properties, with the document.
    std::function<void(const TXmlSettingsDocument&)> OnRestored;
    std::function<void(TXmlSettingsDocument&)> OnSaved;

    // Raise what the document's file raises when it cannot be read; a stored property's error is
    // swallowed and the next one goes on.
    void Restore();
    void Save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestorePosition(const TXmlSettingsDocument& document);
    void SavePosition(TXmlSettingsDocument& document);
    QString ResolutionKey(const char* name) const;

    QWidget* FForm;
    TXmlFileStorage& FStorage;
    std::string FPath;
    bool FRestored = false;
    bool FClosing = false;
    bool FSaved = false;
};

// Stored properties of the common controls, keyed by the control's object name.
TFormStorage::TStoredProperty StoredItemIndex(QComboBox* control);
TFormStorage::TStoredProperty StoredItemIndex(TRadioGroup* control);
// A spin box's value as a floating-point value.
TFormStorage::TStoredProperty StoredValue(QSpinBox* control);
TFormStorage::TStoredProperty StoredText(QLineEdit* control);
TFormStorage::TStoredProperty StoredChecked(QAbstractButton* control);

}  // namespace rova
