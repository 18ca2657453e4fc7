# Installs the game as a desktop program (binary, desktop entry, icon,
# AppStream metadata, manual page, changelog, copyright) and packs the
# install for Debian with CPack. Included from the top CMakeLists.txt after
# the targets exist. The tests and benchmarks have no install rules.

include(GNUInstallDirs)

# Reverse-DNS names need a domain; the project has none yet, so the id lives
# under ".example", which is reserved and can never belong to anyone else.
set(MJ_APP_ID example.multiplyjump.MultiplyJump)
set(MJ_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(MJ_DIST_BUILD_DIR ${PROJECT_BINARY_DIR}/dist)
set(MJ_CHANGELOG ${MJ_DIST_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MJ_CHANGELOG})

# The Debian changelog is the one release history: its top entry names the
# version and, in its trailer line, the date the AppStream release carries.
file(STRINGS ${MJ_CHANGELOG} mjChangelogLines)
list(GET mjChangelogLines 0 mjChangelogTop)
if(NOT mjChangelogTop MATCHES "^multiplyjump \\(([^)]+)\\) ")
  message(FATAL_ERROR "${MJ_CHANGELOG}: the first line is not a Debian changelog entry: ${mjChangelogTop}")
endif()
set(MJ_CHANGELOG_VERSION ${CMAKE_MATCH_1})
if(NOT MJ_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(WARNING "${MJ_CHANGELOG} ends at ${MJ_CHANGELOG_VERSION}, the project is at ${PROJECT_VERSION}: "
                  "add an entry for ${PROJECT_VERSION} before packaging it")
endif()
set(MJ_RELEASE_DATE "")
set(mjMonths Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS mjChangelogLines)
  if(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND mjMonths "${CMAKE_MATCH_2}" month)
    if(month GREATER_EQUAL 0)
      math(EXPR month "${month} + 1")
      string(LENGTH "${CMAKE_MATCH_1}" dayDigits)
      string(LENGTH "${month}" monthDigits)
      set(day ${CMAKE_MATCH_1})
      if(dayDigits EQUAL 1)
        set(day 0${day})
      endif()
      if(monthDigits EQUAL 1)
        set(month 0${month})
      endif()
      set(MJ_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
    endif()
    break()
  endif()
endforeach()
if(NOT MJ_RELEASE_DATE)
  message(FATAL_ERROR "${MJ_CHANGELOG}: the top entry has no trailer line with an RFC 5322 date")
endif()

install(TARGETS multiplyjump RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MJ_DIST_DIR}/${MJ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon is one of the game's own drawings: the window shows it too.
install(FILES ${PROJECT_SOURCE_DIR}/game/art/sprites/appIcon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MJ_APP_ID}.svg)
configure_file(${MJ_DIST_DIR}/${MJ_APP_ID}.metainfo.xml.in ${MJ_DIST_BUILD_DIR}/${MJ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${MJ_DIST_BUILD_DIR}/${MJ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the changelog and manual pages compressed with gzip -9n: -n
# keeps the file's name and time out, so that the same input gives the same
# bytes.
set(mjDistOutputs ${MJ_DIST_BUILD_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MJ_DIST_BUILD_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${MJ_CHANGELOG} ${MJ_DIST_BUILD_DIR}/changelog
  COMMAND gzip -9nf ${MJ_DIST_BUILD_DIR}/changelog
  DEPENDS ${MJ_CHANGELOG}
  VERBATIM)
install(FILES ${MJ_DIST_BUILD_DIR}/changelog.gz ${MJ_DIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page is made from --help and --version, so it always says what
# the binary does. The game itself does not need help2man: without it there
# is no manual page, and ./play does not build one either way.
find_program(MJ_HELP2MAN help2man)
if(MJ_HELP2MAN)
  add_custom_command(OUTPUT ${MJ_DIST_BUILD_DIR}/multiplyjump.6.gz
    COMMAND ${MJ_HELP2MAN} --no-info --section=6 "--name=times-tables arcade game for children"
            --include=${MJ_DIST_DIR}/multiplyjump.h2m --output=${MJ_DIST_BUILD_DIR}/multiplyjump.6
            $<TARGET_FILE:multiplyjump>
    COMMAND gzip -9nf ${MJ_DIST_BUILD_DIR}/multiplyjump.6
    DEPENDS multiplyjump ${MJ_DIST_DIR}/multiplyjump.h2m
    VERBATIM)
  list(APPEND mjDistOutputs ${MJ_DIST_BUILD_DIR}/multiplyjump.6.gz)
  install(FILES ${MJ_DIST_BUILD_DIR}/multiplyjump.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page is made or installed (Debian package: help2man)")
endif()
add_custom_target(mj_dist ALL DEPENDS ${mjDistOutputs})

# The Debian package. dpkg-shlibdeps (dpkg-dev) finds the libraries'
# packages; the font is opened by path at run time, so no tool can see it.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(mjDefaultMaintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(mjDefaultMaintainer "MultiplyJump developers <maintainers@users.noreply.c-seed-88176fd9.example>")
endif()
set(MJ_PACKAGE_MAINTAINER "${mjDefaultMaintainer}" CACHE STRING
    "The Debian package's Maintainer field, as \"Name <address>\" (default: $DEBFULLNAME <$DEBEMAIL>, else the developers)")

if(NOT DEFINED CPACK_GENERATOR)
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME multiplyjump)
set(CPACK_PACKAGE_VENDOR "MultiplyJump developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "times-tables arcade game for children")
# Read here rather than named with CPACK_PACKAGE_DESCRIPTION_FILE, which
# CPack escapes for XML ("'" would reach the control file as "&apos;").
file(READ ${MJ_DIST_DIR}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MJ_DIST_DIR}/debian/description)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MJ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Control files 0644 and maintainer scripts 0755, whatever the umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps games in /usr/games (a plain install keeps the GNU layout),
# and its packages' folders are 0755 whatever the builder's umask: the script
# sees to both.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_MJ_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_MJ_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
