# libFLAC and libopusenc are opened by the first file of their format (FlacLibrary, OpusEncLibrary),
# so only their headers are needed; FlacLibrary.h also serves the FLAC tag writer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FLAC REQUIRED flac)
pkg_check_modules(OPUSENC REQUIRED libopusenc)
target_include_directories(audio PUBLIC ${FLAC_INCLUDE_DIRS} PRIVATE ${OPUSENC_INCLUDE_DIRS})
