# The Debian package, made by CPack from the install rules (cpack -G DEB in
# the build folder, or tools/package.sh).

set(WIRE_ORBIT_MAINTAINER "the wire.orbit developers <developers@wire-orbit.example.org>"
    CACHE STRING "Name and address in the package's Maintainer field and changelog")

# Debian's machine-readable copyright file, made from LICENSE so that the
# licence is written down once. Its text becomes the field's continuation
# lines, with "." standing for an empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_text "${licence}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " WIRE_ORBIT_LICENCE_TEXT " ${licence_text}")
set(debian_doc ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${debian_doc}/copyright @ONLY)

# The changelog's entries carry their own dates (release.cmake reads the
# newest), so that the same sources always make the same package.
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog ${debian_doc}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${debian_doc}/changelog.Debian.gz
  COMMAND ${WIRE_ORBIT_GZIP} -9n -f -k ${debian_doc}/changelog.Debian
  DEPENDS ${debian_doc}/changelog.Debian
  COMMENT "Compressing the Debian changelog"
)
add_custom_target(debian_changelog ALL DEPENDS ${debian_doc}/changelog.Debian.gz)

# Only in the package: `cmake --install` installs LICENSE instead.
install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/debian/wire-orbit.lintian-overrides RENAME wire-orbit
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wire-orbit)
set(CPACK_PACKAGE_VENDOR "the wire.orbit developers")
# The synopsis completes "wire-orbit is a ..."; the description is for users
# choosing the package.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wire-frame OpenGL view of a turning trefoil knot")
set(CPACK_PACKAGE_DESCRIPTION
    "This program opens one window and shows a closed tube wound into a
trefoil knot, and a small square, as white outlines on black, while a
camera circles them at one radian per second. It takes no input: close
the window to end it.

It starts from the desktop's application menu, or as wire-orbit from a
terminal, where it also takes the usual GLUT options such as -display
and -iconic. It needs OpenGL 1.4, which Mesa's drivers have, its software
renderer included, and uses vertex buffer objects where the driver offers
them.")
set(CPACK_PACKAGE_CONTACT "${WIRE_ORBIT_MAINTAINER}")
set(CPACK_STRIP_FILES TRUE)
# The program, its manual page, desktop files and README, and the Debian
# documents; not LICENSE, which the copyright file carries.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The project's version and the package revision: 1.0.0-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${WIRE_ORBIT_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WIRE_ORBIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the libraries the program really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
