# The window looks album data up in MusicBrainz too.
target_link_libraries(app PUBLIC musicbrainz)
