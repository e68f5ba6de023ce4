#pragma once
// The MP3 bit rates the program offers (the window's lists and the rova commands): every rate of
// the encoder but 144 kbit/s, lowest first.
#include <span>
#include <string>

#include "audio/ACS_LAME.h"

namespace rova {

std::span<const int> OfferedMp3BitRatesKbps();
// "8 16 24 … 320", for messages.
std::string OfferedMp3BitRatesText();

// The encoder value of an offered rate; false for any other rate.
bool OfferedMp3BitRate(int kbps, TMP3BitRate& bitRate);

}  // namespace rova
