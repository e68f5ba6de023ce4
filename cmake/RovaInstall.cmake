# `cmake --install`: the two programs in bin, our replacement libraries in their private folder,
# found through the programs' RPATH (the CD and WMA add-ons find libbass.so beside them). The
# desktop files come from data/. Nothing of the tests, benchmarks or fuzzers is installed.
set_target_properties(${ROVA_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${ROVA_PRIVATE_LIBDIR_FROM_BINDIR}")
install(TARGETS ${ROVA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Libraries that are loaded, not run: not executable.
install(TARGETS ${ROVA_PRIVATE_LIBRARIES} LIBRARY DESTINATION ${ROVA_PRIVATE_LIBDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
