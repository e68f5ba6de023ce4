#pragma once
// Character filters on edits: the handler sees each typed character and may swallow it by
// setting it to 0. Keys that type nothing (arrows, shortcuts, Enter) are not passed.
#include <QChar>
#include <functional>

class QWidget;

namespace rova {

using KeyPressHandler = std::function<void(QChar& key)>;

// Installs `handler` on `edit`; exceptions from it go to the application-wide error handler.
void OnKeyPress(QWidget* edit, KeyPressHandler handler);

}  // namespace rova
