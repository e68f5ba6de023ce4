# The sound-card checks count ALSA's playback and capture devices.
target_link_libraries(app PRIVATE capturedevices)
