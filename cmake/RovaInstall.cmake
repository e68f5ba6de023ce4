# `cmake --install`: the two programs in bin, our replacement libraries in their private folder,
# which the programs load by full path (the CD and WMA add-ons find libbass.so beside them through
# their own RUNPATH). The programs carry no RUNPATH: an install RPATH would make CMake reserve room
# for it in the build tree's binaries as empty entries, which search the current folder for every
# library at each start. The desktop files come from data/. Nothing of the tests, benchmarks or
# fuzzers is installed.
install(TARGETS ${ROVA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Libraries that are loaded, not run: not executable.
install(TARGETS ${ROVA_PRIVATE_LIBRARIES} LIBRARY DESTINATION ${ROVA_PRIVATE_LIBDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
