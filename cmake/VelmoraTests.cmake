# One helper per kind of test.
#   velmora_native_test(name SOURCES ... LIBS ...): a GoogleTest binary run by CTest,
#     one CTest entry per test case.
#   velmora_windows_test(name SOURCES ... LIBS ...): a cross-compiled GoogleTest
#     binary run under Wine by the harness, one CTest entry per binary.
include(GoogleTest)

function(velmora_native_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
  velmora_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# GoogleTest for the Windows build: Debian's sources compiled with the cross toolchain, once.
function(velmora_windows_googletest)
  if(TARGET gtest_main)
    return()
  endif()
  set(googletest_source /usr/src/googletest)
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR
      "GoogleTest sources not found in ${googletest_source} (Debian package googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endfunction()

function(velmora_windows_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT COMMAND velmora_windows_target)
    message(FATAL_ERROR "velmora_windows_test needs cmake/VelmoraProgram.cmake (the WIN32 build)")
  endif()
  velmora_windows_googletest()
  find_program(VELMORA_BASH bash REQUIRED)
  add_executable(${name} ${arg_SOURCES})
  velmora_windows_target(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} gtest gtest_main)
  # The whole binary is one CTest entry; gtest's own output names any failing case.
  add_test(NAME ${name}
    COMMAND ${VELMORA_BASH} ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh --timeout 300
            $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "VELMORA_WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix")
endfunction()
