# Drives and discs coming and going, from udev's block-device events.
pkg_check_modules(PLATFORM_UDEV REQUIRED IMPORTED_TARGET libudev)
target_link_libraries(platform PRIVATE PkgConfig::PLATFORM_UDEV)
