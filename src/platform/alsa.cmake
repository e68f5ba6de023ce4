# Wave-in over ALSA PCM capture; the device list is shared with our BASS library.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(platform PRIVATE PkgConfig::ALSA capturedevices)
