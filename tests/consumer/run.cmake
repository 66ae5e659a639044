# Builds the example program (examples/) against the engine the ways a project
# outside this repository takes it in, and runs every build on one table of
# cases. MODE=subdirectory builds the engine from its sources with
# add_subdirectory. MODE=package installs the engine from the build tree
# ENGINE_BUILD into a scratch prefix, without compiling it again, and builds the
# program twice against it: with CMake's find_package, and with a bare compiler
# command from the flags that pkg-config reads in velmora-regexp.pc.
# Usage: cmake -DMODE=subdirectory|package -DSOURCE=<repo> -DBINARY=<scratch dir>
#              -DCXX=<compiler> [-DENGINE_BUILD=<build tree>] -P run.cmake
cmake_minimum_required(VERSION 3.25)

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "step failed (${result}): ${ARGN}")
  endif()
endfunction()

set(example_build ${BINARY}/build)
set(configure ${CMAKE_COMMAND} -S ${SOURCE}/examples -B ${example_build} -G Ninja
  -DCMAKE_CXX_COMPILER=${CXX})
if(MODE STREQUAL "subdirectory")
  list(APPEND configure -DVELMORA_REGEXP_SOURCE_DIR=${SOURCE}/Regexp)
elseif(MODE STREQUAL "package")
  # A fresh prefix and build each time, so that a header that the install no
  # longer provides cannot linger from an earlier run.
  set(prefix ${BINARY}/prefix)
  file(REMOVE_RECURSE ${prefix} ${example_build})
  run_step(${CMAKE_COMMAND} --install ${ENGINE_BUILD} --prefix ${prefix}
    --component velmora-regexp)
  list(APPEND configure -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
else()
  message(FATAL_ERROR "MODE must be subdirectory or package, not '${MODE}'")
endif()
run_step(${configure})
run_step(${CMAKE_COMMAND} --build ${example_build})

# The scratch directory as it appears literally inside a regular expression.
string(REGEX REPLACE "([][.*+?^$()|\\])" "\\\\\\1" scratch "${BINARY}")

set(programs ${example_build}/count_matches)
if(MODE STREQUAL "package")
  # The package must have come from the scratch prefix, not from anywhere else.
  file(STRINGS ${example_build}/CMakeCache.txt found REGEX "^velmora-regexp_DIR:")
  if(NOT found MATCHES "^velmora-regexp_DIR:PATH=${scratch}/prefix/.*/velmora-regexp$")
    message(FATAL_ERROR "velmora-regexp was not found in ${prefix}: ${found}")
  endif()

  # pkg-config, searching the scratch prefix only, as a Makefile or a shell user would call
  # it. The .pc file leaves the language level to the caller.
  find_program(pkg_config pkg-config REQUIRED)
  file(GLOB pc_file ${prefix}/*/pkgconfig/velmora-regexp.pc ${prefix}/*/*/pkgconfig/velmora-regexp.pc)
  if(NOT pc_file)
    message(FATAL_ERROR "no velmora-regexp.pc installed under ${prefix}")
  endif()
  get_filename_component(pc_dir ${pc_file} DIRECTORY)
  set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
  unset(ENV{PKG_CONFIG_PATH})
  foreach(part cflags libs)
    execute_process(COMMAND ${pkg_config} --${part} velmora-regexp
      RESULT_VARIABLE result OUTPUT_VARIABLE ${part} OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "pkg-config --${part} velmora-regexp failed (${result})")
    endif()
    separate_arguments(${part} UNIX_COMMAND "${${part}}")
  endforeach()
  if(NOT cflags MATCHES "^-I${scratch}/prefix/")
    message(FATAL_ERROR "velmora-regexp.pc does not point into ${prefix}: ${cflags}")
  endif()
  run_step(${CXX} -std=c++23 ${cflags} ${SOURCE}/examples/count_matches.cpp ${libs}
    -o ${BINARY}/count_matches_pkgconfig)
  list(APPEND programs ${BINARY}/count_matches_pkgconfig)
endif()

# expect(NAME EXIT code STDOUT regex STDERR regex ARGS ...): one row of the
# table; runs every build of count_matches with ARGS and compares its exit
# status and output. A failing row is reported and the others still run; the
# script then fails.
function(expect name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXIT;STDOUT;STDERR" "ARGS")
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${program} ${arg_ARGS}
      RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code STREQUAL arg_EXIT OR NOT out MATCHES "${arg_STDOUT}"
       OR NOT err MATCHES "${arg_STDERR}")
      message(SEND_ERROR "case '${name}' (${program} ${arg_ARGS}): expected exit ${arg_EXIT}, "
        "stdout matching '${arg_STDOUT}', stderr matching '${arg_STDERR}'; got exit ${code}, "
        "stdout '${out}', stderr '${err}'")
    endif()
  endforeach()
endfunction()

set(sample ${SOURCE}/tests/consumer/sample.txt)
expect("folded literal" EXIT 0 STDOUT "^6\n$" STDERR "^$" ARGS "(?i)fox" ${sample})
expect("word boundaries" EXIT 0 STDOUT "^3\n$" STDERR "^$" ARGS "\\bfox\\b" ${sample})
expect("UTF-8 characters" EXIT 0 STDOUT "^4\n$" STDERR "^$" ARGS "\\p{Han}" ${sample})
expect("no match" EXIT 0 STDOUT "^0\n$" STDERR "^$" ARGS "zebra" ${sample})
file(WRITE ${BINARY}/empty.txt "")
expect("empty file" EXIT 0 STDOUT "^1\n$" STDERR "^$" ARGS "x*" ${BINARY}/empty.txt)
expect("malformed pattern" EXIT 1 STDOUT "^$"
  STDERR "^count_matches: error parsing regexp: missing closing \\): `fox\\(`\n$"
  ARGS "fox(" ${sample})
expect("missing file" EXIT 1 STDOUT "^$"
  STDERR "^count_matches: cannot read ${scratch}/no-such-file: [^\n]+\n$"
  ARGS "fox" ${BINARY}/no-such-file)
expect("directory for a file" EXIT 1 STDOUT "^$"
  STDERR "^count_matches: cannot read ${scratch}: [^\n]+\n$" ARGS "fox" ${BINARY})
expect("no arguments" EXIT 2 STDOUT "^$" STDERR "^usage: count_matches PATTERN FILE\n$")
expect("one argument too many" EXIT 2 STDOUT "^$"
  STDERR "^usage: count_matches PATTERN FILE\n$" ARGS "fox" ${sample} extra)
