#pragma once
// Our libbass.so numbers recording devices as the program's capture device list does: the program
// hands it that list when it loads the library, so a held list serves both.
namespace rova::bass {

// `library`: a dlopen handle of libbass.so; one without the entry point is left alone.
void HandCaptureDevicesTo(void* library);

}  // namespace rova::bass
