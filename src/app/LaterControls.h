#pragma once
// Stored values of controls that are made after the form storage: a page built when it is first
// shown. Until the controls exist, a restored value is held as its text (and saved as it came); one
// never restored is saved as the text the control starts with. Once they are made, each control
// gets its starting text, then, with its handlers bound, what the restore held, through its own
// setter and in the stored order, as a restore at the window's first show does. Main thread only.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/FormStorage.h"

namespace rova {

class TLaterControls {
public:
    using TStoredProperty = TFormStorage::TStoredProperty;

    // The stored property, under `key`, of the control that `make` gives once it exists;
    // `initialText` is the value it starts with.
    TStoredProperty Stored(QString key, QString initialText, std::function<TStoredProperty()> make);
    // Runs `step` at once when the controls exist, else once they are made (after what waits
    // before it).
    void WhenMade(std::function<void()> step);
    bool Made() const { return FMade; }

    // The controls exist, their handlers are not bound yet: each gets its starting text.
    void ControlsMade();
    // Their handlers are bound: what waited for them is done, in order.
    void CatchUp();

private:
    struct Entry {
        QString key;
        QString initialText;
        std::function<TStoredProperty()> make;
        std::optional<TStoredProperty> control;  // once made
        std::optional<QString> held;             // restored before that
    };
    std::vector<std::shared_ptr<Entry>> FEntries;
    std::vector<std::function<void()>> FWaiting;
    bool FMade = false;
};

}  // namespace rova
