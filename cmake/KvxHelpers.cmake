# Small helpers so every subsystem folder declares its tests, fuzz targets,
# benchmarks and kvxdata sub-commands in its own CMakeLists.txt.

# True (in `out`) when KVX_TESTS asks for tests with these labels: "all" (or
# ON) builds every test, "unit" and "e2e" only those with that label.
function(kvx_tests_wanted out)
  set(wanted FALSE)
  if(KVX_TESTS STREQUAL "all" OR KVX_TESTS STREQUAL "ON")
    set(wanted TRUE)
  elseif(KVX_TESTS)
    foreach(label ${ARGN})
      if(label STREQUAL KVX_TESTS)
        set(wanted TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# Test programs share one precompiled GoogleTest header, skip the optimiser
# (the code under test is optimised in its own libraries) and, in the
# sanitizer build, the undefined-behaviour checks of their own code (the
# libraries under test keep every check; the address checks stay on).
function(kvx_test_compile_settings target)
  set_target_properties(${target} PROPERTIES KVX_PCH_FROM kvx_test_pch)  # cmake/PrecompiledHeaders.cmake
  target_compile_options(${target} PRIVATE ${KVX_TEST_COMPILE_OPTIONS})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# kvx_test(NAME SOURCES <files> LIBS <libs> [LABELS unit|e2e|slow] [ENV k=v ...]
#          [DEPENDS <targets>] [WORKING_DIRECTORY <dir>] [REAL_BACKEND])
# REAL_BACKEND: the test opens SDL and OpenGL, whose drivers leak at exit, so
# the leak check is off for it (and for no other test).
function(kvx_test name)
  cmake_parse_arguments(T "REAL_BACKEND" "WORKING_DIRECTORY" "SOURCES;LIBS;LABELS;ENV;DEPENDS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  kvx_tests_wanted(wanted ${T_LABELS})
  if(NOT wanted)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  kvx_test_compile_settings(${name})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set(wd ${CMAKE_CURRENT_BINARY_DIR})
  if(T_WORKING_DIRECTORY)
    set(wd ${T_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${wd})
  set(asan "ASAN_OPTIONS=detect_leaks=1")
  if(T_REAL_BACKEND)
    set(asan "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set(env "KVX_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KVX_BINARY_DIR=${CMAKE_BINARY_DIR}" ${asan}
          "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy" "ALSOFT_DRIVERS=null" "KVX_NO_MESSAGEBOX=1"
          ${T_ENV})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}")
endfunction()

# kvx_fuzz_target(READER SOURCE <file> LIBS <libs>)
# With KVX_FUZZ: the libFuzzer program fuzz_<READER>. Otherwise the reader
# joins the one replay program (fuzz/), which runs the seed corpus
# fuzz/corpus/<READER>/ as the unit test replay_<READER>.
function(kvx_fuzz_target reader)
  cmake_parse_arguments(F "" "SOURCE" "LIBS" ${ARGN})
  if(KVX_FUZZ)
    # Its source is instrumented like every library (-fsanitize=fuzzer-no-link,
    # the top-level CMakeLists.txt); linking adds libFuzzer's driver.
    # Every fuzz program runs on the fake platform (fuzz/fuzz_environment.cpp);
    # an object library, since libFuzzer only asks weakly for its set-up.
    if(NOT TARGET kvx_fuzz_environment)
      add_library(kvx_fuzz_environment OBJECT ${CMAKE_SOURCE_DIR}/fuzz/fuzz_environment.cpp)
      target_link_libraries(kvx_fuzz_environment PUBLIC kvx_platform)
    endif()
    add_executable(fuzz_${reader} ${F_SOURCE})
    target_link_options(fuzz_${reader} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${reader} PRIVATE kvx_fuzz_environment ${F_LIBS})
    # scripts/fuzz.sh finds the fuzzers at the top of the build directory.
    set_target_properties(fuzz_${reader} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    return()
  endif()
  kvx_tests_wanted(wanted unit)
  if(NOT wanted)
    return()
  endif()
  # The replay program holds every reader: each target's entry point is
  # renamed to FuzzTarget_<READER> in a wrapper.
  set(wrapper ${CMAKE_BINARY_DIR}/fuzz_replay/${reader}.cpp)
  file(CONFIGURE OUTPUT ${wrapper} CONTENT
    "#define LLVMFuzzerTestOneInput FuzzTarget_${reader}\n#include \"${F_SOURCE}\"\n")
  set_property(GLOBAL APPEND PROPERTY KVX_FUZZ_READERS ${reader})
  set_property(GLOBAL APPEND PROPERTY KVX_FUZZ_WRAPPERS ${wrapper})
  set_property(GLOBAL APPEND PROPERTY KVX_FUZZ_LIBS ${F_LIBS})
endfunction()

# kvx_benchmark(NAME SOURCES <files> LIBS <libs>)
# Benchmarks land in <build>/bench/, beside the demo game directory
# <build>/game that bench/bench_data.h finds from there.
function(kvx_benchmark name)
  if(NOT KVX_BENCH OR KVX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY KVX_BENCHMARKS ${name})
endfunction()

# kvx_kvxdata_command(NAME SOURCE <files> LIBS <libs>)
# Adds `kvxdata NAME ...`: SOURCE defines `int KvxdataCommand_<NAME>(int argc, char** argv)`
# where argv[0] is NAME.
function(kvx_kvxdata_command name)
  cmake_parse_arguments(K "" "" "SOURCE;LIBS" ${ARGN})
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
