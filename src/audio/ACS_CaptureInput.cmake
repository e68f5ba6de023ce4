# Capture sources measure the level of what they capture as the level channel does.
target_link_libraries(audio PRIVATE capturedevices)
