# Replays the committed corpus of every fuzz target (fuzz/corpus/<name>/)
# under AddressSanitizer and UBSan: configures and builds the replay programs
# in a build of their own (unoptimised: the corpus is small, the compile
# is what costs), then runs each over its folder. Fails on a
# sanitizer report, a crash, or a corpus folder without its program.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DC_COMPILER=... -DCXX_COMPILER=...
#         [-DLAUNCHER=ccache] -P replay_corpus.cmake

set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DBREVANO_FUZZ_REPLAY=ON
    -DBREVANO_TESTS=OFF -DBREVANO_BENCH=OFF -DBREVANO_GTK=OFF -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
if(LAUNCHER)
  list(APPEND configure -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${configure} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring the sanitizer build in ${BUILD_DIR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target fuzz_replay -j2
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "building the replay programs in ${BUILD_DIR} failed")
endif()

# Leaks count as faults, as they do for the fuzzers; a sanitizer report ends
# the program with a failure status.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0:exitcode=99")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
file(GLOB corpora LIST_DIRECTORIES true ${SOURCE_DIR}/fuzz/corpus/*)
if(NOT corpora)
  message(FATAL_ERROR "no corpus in ${SOURCE_DIR}/fuzz/corpus")
endif()
foreach(corpus IN LISTS corpora)
  get_filename_component(name ${corpus} NAME)
  set(program ${BUILD_DIR}/fuzz/replay_${name})
  if(NOT EXISTS ${program})
    message(FATAL_ERROR "fuzz/corpus/${name} has no fuzz target fuzz/${name}_fuzz.cpp")
  endif()
  execute_process(COMMAND ${program} ${corpus} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "replay_${name} over fuzz/corpus/${name} failed (${failed}):\n${out}${err}")
  endif()
  string(STRIP "${out}" out)
  message(STATUS "${name}: ${out}")
endforeach()
