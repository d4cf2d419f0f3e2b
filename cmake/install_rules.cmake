# Where `cmake --install` puts the program, its manual page, its desktop
# files and its documentation, under any prefix.

# The documentation folder is named after the program, as packages name it,
# rather than after the CMake project.
set(CMAKE_INSTALL_DOCDIR "share/doc/wire-orbit" CACHE PATH "Documentation (share/doc/wire-orbit)")
include(GNUInstallDirs)

install(TARGETS wire-orbit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are read compressed everywhere, and Debian asks for them so.
# -n leaves the name and time out of the header, so that the same page always
# compresses to the same bytes.
find_program(WIRE_ORBIT_GZIP gzip REQUIRED)
set(WIRE_ORBIT_MAN_PAGE ${PROJECT_BINARY_DIR}/docs/wire-orbit.6.gz)
add_custom_command(
  OUTPUT ${WIRE_ORBIT_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
  COMMAND ${WIRE_ORBIT_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/wire-orbit.6 > ${WIRE_ORBIT_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/wire-orbit.6
  COMMENT "Compressing the manual page"
)
add_custom_target(man_page ALL DEPENDS ${WIRE_ORBIT_MAN_PAGE})
install(FILES ${WIRE_ORBIT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The desktop entry, the icon at every size and the AppStream metadata,
# where desktops and software centres look for them, named by the
# application ID (desktop_integration.cmake).
install(FILES ${WIRE_ORBIT_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${WIRE_ORBIT_METAINFO} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(icons ${PROJECT_SOURCE_DIR}/packaging/icons)
set(hicolor ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(FILES ${icons}/wire-orbit.svg DESTINATION ${hicolor}/scalable/apps RENAME ${WIRE_ORBIT_APP_ID}.svg)
foreach(size IN LISTS WIRE_ORBIT_ICON_SIZES)
  install(FILES ${icons}/wire-orbit-${size}.png DESTINATION ${hicolor}/${size}x${size}/apps
          RENAME ${WIRE_ORBIT_APP_ID}.png)
endforeach()

# The README for users of the installed program; README.md is for the
# source tree.
install(FILES docs/README.installed RENAME README DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A Debian package carries the licence in its copyright file instead.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
