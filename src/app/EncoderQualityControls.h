#pragma once
// The FLAC compression level and the Opus bit rate controls, with their hints and defaults; the
// Record page and the CD page have one of each.
#include <QComboBox>
#include <QSpinBox>

namespace rova {

// 0 … 8, the encoder's default chosen.
QSpinBox* NewFlacLevelControl(QWidget* parent);
// The Opus bit rates offered in kbit/s, from speech up to music at its best; 128 chosen.
QComboBox* NewOpusBitRateControl(QWidget* parent);

}  // namespace rova
