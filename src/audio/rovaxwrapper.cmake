# TDXAudioIn binds librovaxwrapper.so at run time; its C header (types and signatures) is all that is used at build time.
target_include_directories(audio PUBLIC ${CMAKE_SOURCE_DIR}/libs)
