# The MP3 bit-rate list of the format controls.
target_link_libraries(app PUBLIC audio)
