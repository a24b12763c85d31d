# The Windows installer and the portable zip, with CPack:
#   braidwell-<version>-win64.exe  an NSIS installer (makensis, Debian's nsis):
#                                  the window and the console programs in one
#                                  folder, a Start-menu entry for the window and
#                                  an uninstaller; silent with /S, the folder
#                                  chosen with /D=<folder> (last on the line)
#   braidwell-<version>-win64.zip  the same files, to unpack anywhere
# Built by `cpack` in the Windows build folder (scripts/package-windows.sh);
# both land in <build>/packages.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME LICENSE.txt COMPONENT console)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME README.txt COMPONENT console)
# Windows has no manual pages: the user's manual goes beside the programs.
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.md DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME MANUAL.txt COMPONENT console)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Braidwell)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Joins one-language VobSub subtitle pairs into one pair")
set(CPACK_PACKAGE_FILE_NAME braidwell-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Braidwell)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Braidwell)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The archive unpacks into a folder of its own.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# The Start-menu entry: the window, under the name "Braidwell".
set(CPACK_PACKAGE_EXECUTABLES braidwell Braidwell)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME braidwell.exe)
set(CPACK_NSIS_DISPLAY_NAME Braidwell)
set(CPACK_NSIS_PACKAGE_NAME Braidwell)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/windows/braidwell.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/windows/braidwell.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${BRAIDWELL_PRODUCT_URL})
set(CPACK_NSIS_CONTACT "braidwell@example.org")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
# The installer remembers its folder under Software\Korvane\Braidwell; the
# uninstaller removes that key, and the maker's key too once it is empty (these
# commands run after the first). CPackConfig.cmake holds the value as written:
# the backslash is escaped twice.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX Software\\\\Korvane")
# A 64-bit installer, as the programs are: it runs where only 64-bit programs
# do (Wine without its 32-bit half, say). makensis takes the "Target" command
# on its command line; CPack splits extra arguments at every blank, so a
# wrapper (on a POSIX build host) passes it.
find_program(BRAIDWELL_MAKENSIS makensis)
if(CMAKE_HOST_UNIX AND BRAIDWELL_MAKENSIS)
  set(braidwell_wrapper_folder ${PROJECT_BINARY_DIR}/makensis-amd64)
  file(WRITE ${PROJECT_BINARY_DIR}/makensis-amd64.sh
       "#!/bin/sh\nexec '${BRAIDWELL_MAKENSIS}' '-XTarget amd64-unicode' \"$@\"\n")
  file(COPY ${PROJECT_BINARY_DIR}/makensis-amd64.sh DESTINATION ${braidwell_wrapper_folder}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                        WORLD_EXECUTE)
  set(CPACK_NSIS_EXECUTABLE ${braidwell_wrapper_folder}/makensis-amd64.sh)
endif()

include(CPack)
