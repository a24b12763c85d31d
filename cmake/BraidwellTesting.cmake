# braidwell_add_test(name SOURCES ... LIBS ... [ENVIRONMENT ...] [RESOURCE_LOCK name])
# GoogleTest comes installed, or, for a cross build, built from its sources
# with the same compiler (-DBRAIDWELL_GTEST_SOURCE_DIR; Debian's googletest
# package by default when cross-building).
set(braidwell_gtest_sources "")
if(CMAKE_CROSSCOMPILING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(braidwell_gtest_sources /usr/src/googletest)
endif()
set(BRAIDWELL_GTEST_SOURCE_DIR "${braidwell_gtest_sources}" CACHE PATH
    "GoogleTest's sources, built with the project")
if(BRAIDWELL_GTEST_SOURCE_DIR)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${BRAIDWELL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own sources are no place for the project's -Werror.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# A cross build lists its tests when CTest runs them (through the emulator,
# Wine), so that building needs no emulator.
if(CMAKE_CROSSCOMPILING)
  set(BRAIDWELL_TEST_DISCOVERY PRE_TEST)
else()
  set(BRAIDWELL_TEST_DISCOVERY POST_BUILD)
endif()

function(braidwell_add_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Tests that hold one lock never run at the same time as each other.
  set(lock)
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # ENVIRONMENT only when given: an empty value is lost on its way into the
  # discovered tests, and the next word (RESOURCE_LOCK) was taken for it.
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE ${BRAIDWELL_TEST_DISCOVERY}
      PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" ${lock})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE ${BRAIDWELL_TEST_DISCOVERY}
      PROPERTIES ${lock})
  endif()
endfunction()
