# Builds the example program (examples/) against the engine and runs it on a
# table of cases. MODE=subdirectory builds the engine from its sources with
# add_subdirectory; MODE=package installs the engine from the build tree
# ENGINE_BUILD into a scratch prefix and finds it there with find_package.
# Usage: cmake -DMODE=subdirectory|package -DSOURCE=<repo> -DBINARY=<scratch dir>
#              -DCXX=<compiler> [-DENGINE_BUILD=<build tree>] -P run_example.cmake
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

if(MODE STREQUAL "package")
  # The package must have come from the scratch prefix, not from anywhere else.
  file(STRINGS ${example_build}/CMakeCache.txt found REGEX "^velmora-regexp_DIR:")
  if(NOT found MATCHES "^velmora-regexp_DIR:PATH=${scratch}/prefix/.*/velmora-regexp$")
    message(FATAL_ERROR "velmora-regexp was not found in ${prefix}: ${found}")
  endif()
endif()

# expect(NAME EXIT code STDOUT regex STDERR regex ARGS ...): one row of the
# table; runs count_matches with ARGS and compares its exit status and output.
# A failing row is reported and the others still run; the script then fails.
function(expect name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXIT;STDOUT;STDERR" "ARGS")
  execute_process(COMMAND ${example_build}/count_matches ${arg_ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL arg_EXIT OR NOT out MATCHES "${arg_STDOUT}"
     OR NOT err MATCHES "${arg_STDERR}")
    message(SEND_ERROR "case '${name}' (${arg_ARGS}): expected exit ${arg_EXIT}, stdout "
      "matching '${arg_STDOUT}', stderr matching '${arg_STDERR}'; got exit ${code}, "
      "stdout '${out}', stderr '${err}'")
  endif()
endfunction()

set(sample ${SOURCE}/tests/package/sample.txt)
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
