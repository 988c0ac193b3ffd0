# The Debian package, made by `cpack -G DEB` from a release build (see
# scripts/package). It holds exactly what `cmake --install` installs, under
# /usr, and with it the files Debian's policy asks of every package: the
# copyright file and the changelog, compressed.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/varnotek)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${doc_dir})

# The changelog's date is in the form of RFC 2822, which CMake cannot write
# for a given day; date(1) can. gzip -n keeps the package reproducible.
execute_process(COMMAND date -R -u -d "${VARNOTEK_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VARNOTEK_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(VARNOTEK_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${VARNOTEK_GZIP} -9nf -k changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(varnotek_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${doc_dir})

set(CPACK_PACKAGE_NAME varnotek)
set(CPACK_PACKAGE_VENDOR "The Varnotek developers")
set(CPACK_PACKAGE_CONTACT "The Varnotek developers <packages@varnotek.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time modular software synthesizer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.varnotek.org/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps names the libraries' packages (Qt's X11 plugin comes with
# libqt6gui6). A JACK server is only suggested: without one the programs
# play through ALSA.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
# No maintainer scripts: dpkg's triggers of shared-mime-info,
# desktop-file-utils and hicolor-icon-theme update their caches for the
# files this package puts into their folders.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Varnotek is a modular synthesizer with a graphical patch editor.
Oscillators, filters, amplifiers, envelopes, a step sequencer, a
drum-pattern player, delays, a flanger, mixers and stereo outputs stand on
a grid, wired output to input; every edit is heard at the next sample.
It plays through JACK, PipeWire's JACK or ALSA.

varnotek-render renders a patch offline to a WAV or FLAC file, driven by a
Standard MIDI File if asked. Example patches are in
/usr/share/varnotek/examples.")
include(CPack)
