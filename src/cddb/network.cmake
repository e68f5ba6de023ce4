# The web clients' requests go through librovaweb.so, loaded at the first request: built with them.
target_link_libraries(cddb PUBLIC rovaweb_api)
add_dependencies(cddb rovaweb)
