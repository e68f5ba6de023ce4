# The proxy password through the desktop's Secret Service: librovasecret.so, loaded at the first
# call, is built with the layer that loads it.
target_link_libraries(platform PUBLIC rovasecret_api)
add_dependencies(platform rovasecret)
