# Wave-in from a PulseAudio server's source through libpulse.
target_link_libraries(platform PRIVATE pulseclient)
