# Ripped files get their ReplayGain values once the rip is over.
target_link_libraries(app PUBLIC tags)
