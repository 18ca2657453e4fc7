# Run by CPack between staging the install and packing it, to do what
# Debian's own helpers would: Debian policy keeps games in /usr/games, so the
# package moves the binary there (a plain `cmake --install` keeps it in bin,
# where users' paths look) and the menu entry starts it from there;
# dh_strip's sections go; and, like dh_fixperms, the folders get 0755, since
# the install makes them under the builder's umask.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without it CPack only says so and packs with fonts-dejavu-core as the one
  # dependency, a package that installs and then cannot start.
  find_program(mjShlibdeps dpkg-shlibdeps)
  if(NOT mjShlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps is missing, and the package's dependencies come from it "
                        "(Debian package: dpkg-dev)")
  endif()
  set(mjStagedPrefix "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(mjStagedBinary "${mjStagedPrefix}/${CPACK_MJ_BINDIR}/multiplyjump")
  if(NOT EXISTS "${mjStagedBinary}")
    message(FATAL_ERROR "the staged install has no ${mjStagedBinary} to move to ${CPACK_PACKAGING_INSTALL_PREFIX}/games")
  endif()
  # CPACK_STRIP_FILES strips the symbols; Debian's dh_strip also drops the
  # compiler's .comment and the .note section, which nothing reads.
  if(CPACK_MJ_OBJCOPY)
    execute_process(COMMAND "${CPACK_MJ_OBJCOPY}" --remove-section=.comment --remove-section=.note "${mjStagedBinary}"
                    RESULT_VARIABLE mjObjcopyResult)
    if(NOT mjObjcopyResult EQUAL 0)
      message(FATAL_ERROR "${CPACK_MJ_OBJCOPY} failed on ${mjStagedBinary}: ${mjObjcopyResult}")
    endif()
  endif()
  file(MAKE_DIRECTORY "${mjStagedPrefix}/games")
  file(RENAME "${mjStagedBinary}" "${mjStagedPrefix}/games/multiplyjump")
  # Not every launcher has /usr/games on its PATH (systemd's default PATH
  # leaves it out), so the package's menu entry names the file.
  file(GLOB mjDesktopFiles "${mjStagedPrefix}/share/applications/*.desktop")
  foreach(desktopFile IN LISTS mjDesktopFiles)
    file(READ "${desktopFile}" mjDesktop)
    string(REPLACE "\nExec=multiplyjump\n" "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/multiplyjump\n" mjPackaged "${mjDesktop}")
    if(mjPackaged STREQUAL mjDesktop)
      message(FATAL_ERROR "${desktopFile} has no line Exec=multiplyjump to point at ${CPACK_PACKAGING_INSTALL_PREFIX}/games")
    endif()
    file(WRITE "${desktopFile}" "${mjPackaged}")
  endforeach()
  # Leave no empty bin folder behind in the package.
  file(GLOB mjLeft "${mjStagedPrefix}/${CPACK_MJ_BINDIR}/*")
  if(NOT mjLeft)
    file(REMOVE_RECURSE "${mjStagedPrefix}/${CPACK_MJ_BINDIR}")
  endif()
  file(GLOB_RECURSE mjStagedDirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  foreach(path IN LISTS mjStagedDirs)
    if(IS_DIRECTORY "${path}")
      file(CHMOD "${path}" DIRECTORY_PERMISSIONS
           OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endif()
