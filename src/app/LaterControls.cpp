#include "app/LaterControls.h"

#include <utility>

namespace rova {

TLaterControls::TStoredProperty TLaterControls::Stored(QString key, QString initialText,
                                                       std::function<TStoredProperty()> make) {
    auto entry = std::make_shared<Entry>(Entry{key, std::move(initialText), std::move(make), {}, {}});
    FEntries.push_back(entry);
    return {std::move(key),
            [entry] { return entry->control ? entry->control->Text() : entry->held.value_or(entry->initialText); },
            [this, entry](const QString& text) {
                if (entry->control) return entry->control->Restore(text);
                entry->held = text;
                WhenMade([entry, text] {
                    try {
                        entry->control->Restore(text);
                    } catch (const std::exception&) {
                        // As at a restore: one value that cannot be set keeps the others from being lost.
                    }
                });
            }};
}

void TLaterControls::WhenMade(std::function<void()> step) {
    if (FMade)
        step();
    else
        FWaiting.push_back(std::move(step));
}

void TLaterControls::ControlsMade() {
    for (const auto& entry : FEntries) {
        entry->control = entry->make();
        entry->control->Restore(entry->initialText);
    }
}

void TLaterControls::CatchUp() {
    FMade = true;
    for (auto& step : std::exchange(FWaiting, {})) step();
}

}  // namespace rova
