# Proves that a benchmark binary fails when a peer disagrees with Velmora:
# runs BENCH's `\s+` split over a text holding a vertical tab, which Velmora's
# \s leaves out and PCRE2, Boost.Regex and std::regex take in, and expects a
# non-zero exit (not a crash) and the disagreement in the output.
#   cmake -DBENCH=<split_bench> -DWORK=<dir> -P smoke_disagreement.cmake
string(ASCII 11 vertical_tab)
file(WRITE "${WORK}/vertical_tab.txt" "Ge1:1 In the${vertical_tab}beginning God created\n")
set(ENV{VELMORA_BENCH_SMOKE} 1)
set(ENV{VELMORA_BENCH_TEXT} "${WORK}/vertical_tab.txt")
execute_process(
  COMMAND "${BENCH}" --benchmark_min_time=0.001 --benchmark_filter=^split/blanks/
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "1")
  message(FATAL_ERROR "expected exit code 1 for a disagreement, got '${rc}'\n${out}${err}")
endif()
if(NOT out MATCHES "split/blanks/pcre2_jit +ERROR OCCURRED: 'output differs from Velmora's")
  message(FATAL_ERROR "the disagreement is not reported\n${out}${err}")
endif()
