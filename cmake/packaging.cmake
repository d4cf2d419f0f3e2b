# The Debian package, made by CPack from the install rules (cpack -G DEB in
# the build folder, or tools/package.sh).

set(WIRE_ORBIT_MAINTAINER "the wire.orbit developers <developers@wire-orbit.example.org>"
    CACHE STRING "Name and address in the package's Maintainer field and changelog")

# Debian's machine-readable copyright file, made from LICENSE so that the
# licence is written down once. Its text becomes the field's continuation
# lines, with "." standing for an empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(WIRE_ORBIT_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence_text "${licence}")
string(STRIP "${licence_text}" licence_text)
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " WIRE_ORBIT_LICENCE_TEXT " ${licence_text}")
set(debian_doc ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${debian_doc}/copyright @ONLY)

# The release date honours SOURCE_DATE_EPOCH, for builds that must come out
# the same byte for byte.
string(TIMESTAMP WIRE_ORBIT_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${debian_doc}/changelog.Debian @ONLY)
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wire-orbit)
set(CPACK_PACKAGE_VENDOR "the wire.orbit developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wire-frame knot tube seen by a circling camera")
set(CPACK_PACKAGE_DESCRIPTION
    "wire-orbit opens one OpenGL window and shows a closed tube wound into a
trefoil knot, and a square, as white outlines on black, while a camera
circles them at one radian per second. It takes no input and runs until its
window is closed.

The model is compiled in and drawn every frame with a single multi-draw
call, from the driver's vertex buffer objects when it offers them. Any
OpenGL 1.4 driver will do, Mesa's software renderer included.")
set(CPACK_PACKAGE_CONTACT "${WIRE_ORBIT_MAINTAINER}")
set(CPACK_STRIP_FILES TRUE)
# The program, its manual page and README, and the Debian documents; not
# LICENSE, which the copyright file carries.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WIRE_ORBIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the libraries the program really links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
