# Cross-building Braidwell for 64-bit Windows with Debian's MinGW-w64 compiler
# (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBRAIDWELL_BUILD_UI=OFF
# The programs link the C++ runtime statically, so they need no DLL beyond
# Windows' own; Wine runs them (and the tests, as CMake's emulator) on Linux.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRAIDWELL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRAIDWELL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRAIDWELL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BRAIDWELL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRAIDWELL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and gtest_discover_tests run the programs through Wine.
find_program(BRAIDWELL_WINE NAMES wine wine64)
if(BRAIDWELL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAIDWELL_WINE})
endif()
