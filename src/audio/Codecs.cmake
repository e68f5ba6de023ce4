# The FLAC sink calls libFLAC from the system directly; libopusenc is opened by the first Opus file
# (OpusEncLibrary), so only its headers are needed here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
pkg_check_modules(OPUSENC REQUIRED libopusenc)
target_link_libraries(audio PRIVATE PkgConfig::FLAC)
target_include_directories(audio PRIVATE ${OPUSENC_INCLUDE_DIRS})
