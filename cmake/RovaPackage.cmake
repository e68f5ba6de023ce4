# The Debian package (`scripts/package` builds it with Debian's compiler flags). Depends: what
# dpkg-shlibdeps finds the programs and our libraries linked against, plus the encoder libraries
# the program loads by file name at run time and Qt's platform plugins, which nothing links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rova-recorder)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ROVA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound recorder and audio CD ripper with a German user interface")
# The summary above is the first line; these lines follow it (at most 80 columns each).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Rova Recorder records what the sound card's input receives (microphone,
line-in or the playback signal) into MP3, Ogg Vorbis or WAV files, with tags,
level meters, pause and resume, a fixed duration and a countdown. It rips the
chosen tracks of an audio CD into the same formats, one file per track,
optionally with an M3U playlist, and fetches album, artist, year and track
titles from a CDDB server, optionally through a proxy.
.
The command-line tool rova records, rips, prints a disc's table of contents
and queries CDDB servers for scripts and machines without a desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ROVA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmp3lame0, libogg0, libvorbis0a, libvorbisenc2, libvorbisfile3, libflac12, libopusenc0, libpulse0, qt6-qpa-plugins")
# Qt's German texts for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_STRIP_FILES ON)
# Folders 0755 whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
