# The CD source binds libcdrip.so at run time: it needs the library's C interface header, and
# the library built beside the executables.
target_include_directories(audio PRIVATE ${CMAKE_SOURCE_DIR}/libs/cdrip)
if(TARGET cdrip)
  add_dependencies(audio cdrip)
endif()
# ... and drops the drive list it shares with the table-of-contents reader on a device change.
target_link_libraries(audio PRIVATE cddrives)
