# Installation and the Debian package.
#
# The program finds everything relative to its own folder, so an installation keeps the build
# tree's layout in <prefix>/lib/tavik and only links into <prefix>/bin (the program resolves the
# link before it takes its folder). All paths are relative to the prefix, so an installed tree
# may be moved as a whole. The settings file is not installed: the program writes it beside
# itself when it may, else in the user's configuration folder.
#
# Included from the top CMakeLists.txt after every target exists, so the optional ones can be
# tested with if(TARGET).

set(TAVIK_APP_ID "cz.tavik.Tavik")
set(TAVIK_INSTALL_APPDIR "lib/tavik")
set(TAVIK_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(TAVIK_HOMEPAGE_URL "https://github.com/tavik/tavik" CACHE STRING
    "Project home page named by the AppStream metainfo and the Debian package")
set(TAVIK_SCREENSHOT_BASE_URL "https://raw.githubusercontent.com/tavik/tavik/main/docs" CACHE STRING
    "Web address of the docs/ folder whose screenshots the AppStream metainfo names")
set(TAVIK_RELEASE_DATE "2026-12-20" CACHE STRING "Release date of this version (YYYY-MM-DD)")
set(TAVIK_DEVELOPER_NAME "Tavik authors" CACHE STRING "Developer named by the AppStream metainfo")
set(TAVIK_PACKAGE_MAINTAINER "Tavik authors <tavik@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(_packaging_src "${PROJECT_SOURCE_DIR}/packaging")
set(_packaging_bin "${PROJECT_BINARY_DIR}/packaging")

# --- the program's folder ------------------------------------------------------------------

install(TARGETS tavik RUNTIME DESTINATION "${TAVIK_INSTALL_APPDIR}")
set(_tavik_programs tavik)
if(TARGET tavik-data)
  install(TARGETS tavik-data RUNTIME DESTINATION "${TAVIK_INSTALL_APPDIR}")
  list(APPEND _tavik_programs tavik-data)
endif()

# The data folder as the build leaves it beside the program (it holds generated files too).
install(DIRECTORY "${TAVIK_BIN_DIR}/data" DESTINATION "${TAVIK_INSTALL_APPDIR}"
        PATTERN ".keep" EXCLUDE)
# Help documents and the authors' settings, the same files the build copies beside the program.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/help/" "${PROJECT_SOURCE_DIR}/config/"
        DESTINATION "${TAVIK_INSTALL_APPDIR}"
        PATTERN ".keep" EXCLUDE)

# Relative links, made at configure time and installed as links.
file(MAKE_DIRECTORY "${_packaging_bin}/links")
foreach(_program IN LISTS _tavik_programs)
  file(CREATE_LINK "../${TAVIK_INSTALL_APPDIR}/${_program}" "${_packaging_bin}/links/${_program}"
       SYMBOLIC)
  install(PROGRAMS "${_packaging_bin}/links/${_program}" DESTINATION bin)
endforeach()

# --- desktop integration -------------------------------------------------------------------

install(FILES "${_packaging_src}/${TAVIK_APP_ID}.desktop" DESTINATION share/applications)

configure_file("${_packaging_src}/${TAVIK_APP_ID}.metainfo.xml.in"
               "${_packaging_bin}/${TAVIK_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_packaging_bin}/${TAVIK_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

# The window's icon (compiled into the program from the same file) is the menu's icon.
set(_tavik_svg "${PROJECT_SOURCE_DIR}/icons/tavik.svg")
install(FILES "${_tavik_svg}" DESTINATION share/icons/hicolor/scalable/apps
        RENAME "${TAVIK_APP_ID}.svg")

find_program(TAVIK_RSVG_CONVERT rsvg-convert)
if(TAVIK_RSVG_CONVERT)
  set(_pngs)
  foreach(_size IN LISTS TAVIK_ICON_SIZES)
    set(_dir "${_packaging_bin}/icons/${_size}x${_size}")
    set(_png "${_dir}/${TAVIK_APP_ID}.png")
    add_custom_command(OUTPUT "${_png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${_dir}"
      COMMAND "${TAVIK_RSVG_CONVERT}" --width=${_size} --height=${_size} --format=png
              --output=${_png} "${_tavik_svg}"
      DEPENDS "${_tavik_svg}"
      COMMENT "Drawing the ${_size}x${_size} icon"
      VERBATIM)
    list(APPEND _pngs "${_png}")
    install(FILES "${_png}" DESTINATION share/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
  add_custom_target(tavik_icons ALL DEPENDS ${_pngs})
else()
  message(WARNING "rsvg-convert (package librsvg2-bin, see scripts/install-deps) is missing: "
                  "the PNG icons are not drawn and the installation has the scalable icon only.")
endif()

# --- Debian package: cpack -G DEB ------------------------------------------------------------

set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TAVIK_DEVELOPER_NAME}")
set(CPACK_PACKAGE_CONTACT "${TAVIK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TAVIK_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bilingual reference of the structures of materials, with tests")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "Tavik is a Czech and English reference of the structures of materials for
teaching: a tree of topics with documents for each heat-treatment state,
timed multiple-choice tests with images, and an editor of the test files.")
# dpkg-shlibdeps finds the libraries the programs link (Qt Widgets, Print Support and WebEngine,
# libjpeg, libelf); the SVG plugins that draw the window's icon are loaded at run time, so they
# are named here. Without dpkg-shlibdeps the libraries are named by hand.
find_program(TAVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TAVIK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6, libqt6printsupport6, libqt6webenginewidgets6, libqt6webenginecore6, libqt6gui6, libqt6core6, libjpeg62-turbo, libelf1, libqt6svg6")
endif()
include(CPack)
