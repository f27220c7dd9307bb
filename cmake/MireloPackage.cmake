# The Debian package, built by CPack from a release build:
#   cmake --preset release && cmake --build --preset release
#   cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/package
# It holds what cmake --install puts under /usr, with the libraries it needs computed from the
# programs (dpkg-shlibdeps) and libsndfile, loaded at run time, and, as Recommends, the pieces that are loaded at run time and so
# escape that computation: the ALSA plugin that reaches the sound server, the Japanese fonts,
# Qt's own Japanese texts and its Wayland platform plugin.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mirelo developers")
set(CPACK_PACKAGE_CONTACT "The Mirelo developers <mirelo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound editor for WAV files, with a Japanese interface")
set(CPACK_PACKAGE_INSTALL_DIRECTORY mirelo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/mirelo/mirelo)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsndfile is loaded when a file other than the own WAV is first opened, so the computation
# misses it; from 1.1 it reads MP3.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1 (>= 1.1.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libasound2-plugins, fonts-ipafont-gothic, qt6-translations-l10n, qt6-wayland")
# The long description; CPack puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Mirelo opens, edits, records, plays and prints 8- and 16-bit mono and stereo
PCM WAV files. It shows the whole sound above a detail view, deletes a
selected range, undoes and redoes every change, and applies reverse, echo, vibrato,
chorus, tremolo and a voice changer. mirelo-cli runs the same operations on
files from the command line, without a display.")
# Debian wants the manual pages compressed and a changelog and copyright file in the package's
# documentation folder; they are added to the staged files, so cmake --install is unchanged.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/MireloPackageStage.cmake)
set(CPACK_MIRELO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
include(CPack)
