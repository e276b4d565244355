# Small helpers so every subsystem folder declares its tests, fuzz targets,
# benchmarks and kvxdata sub-commands in its own CMakeLists.txt.

# kvx_test(NAME SOURCES <files> LIBS <libs> [LABELS unit|e2e|slow] [ENV k=v ...])
function(kvx_test name)
  if(NOT KVX_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV;WORKING_DIRECTORY" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set(wd ${CMAKE_CURRENT_BINARY_DIR})
  if(T_WORKING_DIRECTORY)
    set(wd ${T_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${wd})
  set(env "KVX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KVX_BINARY_DIR=${CMAKE_BINARY_DIR}"
          "ASAN_OPTIONS=detect_leaks=0" "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy"
          "ALSOFT_DRIVERS=null" ${T_ENV})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}")
endfunction()

# kvx_fuzz_target(READER SOURCE <file> LIBS <libs>)
# Builds fuzz_<READER> with libFuzzer when KVX_FUZZ is on; otherwise a
# replay program that runs the seed corpus fuzz/corpus/<READER>/ as a test.
function(kvx_fuzz_target reader)
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${reader})
  if(KVX_FUZZ)
    add_executable(fuzz_${reader} ${F_SOURCE})
    target_compile_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${reader} PRIVATE ${F_LIBS})
    # scripts/fuzz.sh finds the fuzzers at the top of the build directory.
    set_target_properties(fuzz_${reader} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  elseif(KVX_TESTS)
    add_executable(replay_${reader} ${F_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${reader} PRIVATE ${F_LIBS})
    add_test(NAME replay_${reader} COMMAND replay_${reader} ${corpus})
    set_tests_properties(replay_${reader} PROPERTIES LABELS unit
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;KVX_PLATFORM=fake")
  endif()
endfunction()

# kvx_benchmark(NAME SOURCES <files> LIBS <libs>)
function(kvx_benchmark name)
  if(NOT KVX_BENCH OR KVX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY KVX_BENCHMARKS ${name})
endfunction()

# kvx_kvxdata_command(NAME SOURCE <file> LIBS <libs>)
# Adds `kvxdata NAME ...`: SOURCE defines `int KvxdataCommand_<NAME>(int argc, char** argv)`
# where argv[0] is NAME.
function(kvx_kvxdata_command name)
  cmake_parse_arguments(K "" "SOURCE" "LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KVXDATA_COMMANDS ${name})
  set_property(GLOBAL APPEND PROPERTY KVXDATA_SOURCES ${K_SOURCE})
  set_property(GLOBAL APPEND PROPERTY KVXDATA_LIBS ${K_LIBS})
endfunction()

# kvx_demo_step(NAME SCRIPT <file> DEPENDS <targets>)
# Demo data steps run in the order they are declared, each as
#   SCRIPT <kvxdata> <source dir> <game dir>
function(kvx_demo_step name)
  cmake_parse_arguments(D "" "SCRIPT" "DEPENDS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KVX_DEMO_STEPS ${D_SCRIPT})
  set_property(GLOBAL APPEND PROPERTY KVX_DEMO_DEPENDS ${D_DEPENDS})
endfunction()
