# The release being built, as the Debian changelog's newest entry gives it:
# the package version (the project's version and a package revision) and the
# day it was released, which the AppStream metadata repeats. Written down
# there once, by hand, with the entry that says what the release is.
#   WIRE_ORBIT_PACKAGE_REVISION  the part after the project version ("1")
#   WIRE_ORBIT_RELEASE_DATE      the day, as YYYY-MM-DD
# and, from LICENSE, who holds the copyright:
#   WIRE_ORBIT_COPYRIGHT         "2026 the wire.orbit developers"

set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${changelog} heading LIMIT_COUNT 1)
if(NOT heading MATCHES "^wire-orbit \\(([^-)]+)-([^)]+)\\) ")
  message(FATAL_ERROR "${changelog}: the first line names no version with a package revision: ${heading}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog} is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}: "
                      "add an entry for the new version")
endif()
set(WIRE_ORBIT_PACKAGE_REVISION ${CMAKE_MATCH_2})

file(STRINGS ${changelog} signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${changelog}: the newest entry has no date: ${signature}")
endif()
set(day ${CMAKE_MATCH_1})
set(month_name ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${month_name} month)
if(month LESS 0)
  message(FATAL_ERROR "${changelog}: no month in ${signature}")
endif()
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(WIRE_ORBIT_RELEASE_DATE ${year}-${month}-${day})

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) " "" WIRE_ORBIT_COPYRIGHT "${copyright_line}")
