# The FLAC and Opus sinks call libFLAC and libopusenc from the system directly.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
pkg_check_modules(OPUSENC REQUIRED IMPORTED_TARGET libopusenc)
target_link_libraries(audio PRIVATE PkgConfig::FLAC PkgConfig::OPUSENC)
