# The proxy password through the desktop's Secret Service.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(platform PRIVATE PkgConfig::LIBSECRET)
