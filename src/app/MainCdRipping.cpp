// The CD page's controller: drives, track rows, ripping the ticked tracks, the playlist.
#include "app/Main.h"

namespace rova {

void TForm1::FillCdTrackGrid() {}
void TForm1::EnableRipControls() {}
void TForm1::DisableRipControls() {}

}  // namespace rova
