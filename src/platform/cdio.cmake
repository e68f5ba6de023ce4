# The CD table-of-contents reader reads drives and disc images through libcdio, on the shared drive list.
pkg_check_modules(PLATFORM_CDIO REQUIRED IMPORTED_TARGET libcdio)
target_link_libraries(platform PRIVATE PkgConfig::PLATFORM_CDIO cddrives)
