# The Debian package (cpack -G DEB in the build folder; scripts/package makes it from a Release
# build). Its version is the project's; its dependencies are what dpkg-shlibdeps finds the
# programs linked against, and what they load or run by name: Qt's SQLite driver (the local
# cache), the cursor library Qt's X11 platform loads from Qt 6.5 on (without it no window opens),
# the recognition languages, xdg-open (the browser of the sign-in) and the icon theme the
# icons go into. What only some features use is recommended. The desktop's caches of application entries, scheme handlers and icons
# are brought up to date by the triggers of desktop-file-utils and of the icon theme, so the
# package has no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestro)
set(CPACK_PACKAGE_VENDOR Kestro)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voice dictation, meetings and a spoken assistant")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestro lives in the system tray. Hold the push-to-talk key and speak: the\n"
    "running transcript shows in a floating capsule, and on release the text is\n"
    "pasted into the application you work in. It also records meetings with their\n"
    "transcripts, and has a spoken companion that reads the screen, acts in other\n"
    "applications and drives coding agents.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "Kestro <support@kestro.io>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the first run cannot pass without is a dependency, not a recommendation: the accessibility
# bus (the paste permission), a sound server (the microphone permission), desktop-file-utils,
# whose trigger registers the kestro:// handler with GIO (the sign-in's return in the browser), and
# the interface font the screens are laid out for (a wider fallback cuts the sign-in's heading).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libxcb-cursor0, tesseract-ocr-eng, tesseract-ocr-rus, xdg-utils, hicolor-icon-theme, "
    "at-spi2-core, pulseaudio | pipewire-pulse, desktop-file-utils, fonts-inter")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
# The meeting videos' player, the desktop voice, Qt's own texts in Russian and the keyring of the
# session's tokens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, espeak-ng, "
    "qt6-translations-l10n, gnome-keyring | kwalletmanager")
string(JOIN "" CPACK_DEBIAN_PACKAGE_RECOMMENDS ${CPACK_DEBIAN_PACKAGE_RECOMMENDS})
# The project folder's state the companion reads.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS git)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
