# Configures, builds and runs the consumer project in a scratch directory.
# Usage: cmake -DSOURCE=<repo> -DBINARY=<scratch dir> -DCXX=<compiler> -P run.cmake
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE}/tests/consumer;-B;${BINARY};-G;Ninja;-DCMAKE_CXX_COMPILER=${CXX};-DVELMORA_REGEXP_DIR=${SOURCE}/Regexp"
    "${CMAKE_COMMAND};--build;${BINARY}"
    "${BINARY}/consumer")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "consumer step failed (${result}): ${step}")
  endif()
endforeach()
