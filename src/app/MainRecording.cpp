// The recording controller: start, pause, stop, the record test, completion and failure.
#include "app/Main.h"

namespace rova {

void TForm1::btnStartRecordClick() {}
void TForm1::btnPauseRecordClick() {}
void TForm1::btnStopRecordClick() {}
void TForm1::cbRecordTestClick() {}
void TForm1::VorbisOut1Done(TComponent*) {}
void TForm1::VorbisOut1ThreadException(TComponent*, const std::exception&) {}
void TForm1::NULLOut1ThreadException(TComponent*, const std::exception&) {}

}  // namespace rova
