# The track list shows what AccurateRip said of each ripped track; the rip checks itself against
# the database through the drive it reads.
target_link_libraries(app PUBLIC verify cddrives)
