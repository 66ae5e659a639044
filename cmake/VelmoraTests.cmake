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
