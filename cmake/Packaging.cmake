# Debian packages made by CPack: cpack -G DEB in the build folder gives
#   halftone-cli  the command-line tool, which needs no Qt, and
#   halftone      the window program.
# dpkg-shlibdeps finds the libraries each program links; what it cannot see
# is declared: the window's menus and the words on both programs' pictures
# need a CJK font (FreeType draws halftone-cli's from the font fontconfig
# gives for the window's), and Qt needs its platform plugins to open a window
# at all. FFTW, which both programs' spectra need, is declared as well, so
# that neither package depends on the build machine for it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halftone)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The halftone developers")
set(CPACK_PACKAGE_CONTACT "The halftone developers <halftone@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL halftone-cli)
if(HALFTONE_GUI)
  list(APPEND CPACK_COMPONENTS_ALL halftone)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)

set(CPACK_DEBIAN_HALFTONE-CLI_PACKAGE_NAME halftone-cli)
set(CPACK_DEBIAN_HALFTONE-CLI_PACKAGE_DEPENDS "libfftw3-double3, fonts-wqy-microhei")
set(CPACK_COMPONENT_HALFTONE-CLI_DESCRIPTION
    "Floyd-Steinberg halftones of BMP, PNG and JPEG pictures on the command line
 The command-line companion of halftone: the two halftone commands, their
 comparison maps and conversions, on single files, standard input and output,
 or whole folders on every processor. Writes 1-bit BMP, 1-bit PNG and netpbm.")

set(CPACK_DEBIAN_HALFTONE_PACKAGE_NAME halftone)
set(CPACK_DEBIAN_HALFTONE_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-qpa-plugins, libfftw3-double3")
set(CPACK_COMPONENT_HALFTONE_DESCRIPTION
    "Turns BMP pictures into Floyd-Steinberg halftones two ways
 A small desktop picture tool that halftones a picture in two ways, the
 textbook matrix halftone and one that carries the error in packed pixel
 colors, so that the two can be compared.")

# The web page (web/), built apart with emscripten by scripts/build-web.sh:
# the window's package carries it when it has been built.
set(HALFTONE_WEB_PAGE ${PROJECT_SOURCE_DIR}/build-web/web/halftone.html
    CACHE FILEPATH "halftone.html as scripts/build-web.sh builds it, installed with the window program")
if(HALFTONE_GUI)
  include(GNUInstallDirs)
  install(FILES ${HALFTONE_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/halftone/web COMPONENT halftone OPTIONAL)
endif()

include(CPack)
