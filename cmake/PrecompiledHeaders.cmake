# Every library and program (tests have their own header, tools/testing/
# test_pch.h) reuses one precompiled set of standard headers per build
# configuration, but only where it compiles with the flags the header was
# built with: clang refuses a precompiled header built with other options or
# definitions (gcc may quietly parse the headers again). A target whose own options and
# definitions, or those its link dependencies pass on, differ from its
# header's (kvx_platform: SDL's definitions; kvx_config: one of its own)
# precompiles the header itself when it has enough sources to gain from it
# and goes without otherwise. A source with options of its own skips the
# header. cmake/CheckPrecompiledHeaders.cmake checks the outcome on the
# compile commands (./test.sh runs it). Included last by the top-level
# CMakeLists.txt.

add_library(kvx_std_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/precompiled_std.cpp)
target_precompile_headers(kvx_std_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled_std.h)

set(kvx_pch_none x_window_close launcher_resgen)
# Precompiling the standard headers costs about as much as compiling two or
# three sources; a target with fewer sources than this goes without.
set(kvx_pch_own_min_sources 8)

# The compile options and definitions of `target`: its own and the interface
# ones of everything it links, transitively, sorted into `out`.
function(kvx_compile_flags target out)
  set(flags "")
  set(seen "")
  set(queue ${target})
  set(own TRUE)
  while(TRUE)
    list(LENGTH queue left)
    if(left EQUAL 0)
      break()
    endif()
    list(POP_FRONT queue t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    set(prefix INTERFACE_)
    if(own)
      set(prefix "")
    endif()
    foreach(p COMPILE_OPTIONS COMPILE_DEFINITIONS)
      get_target_property(v ${t} ${prefix}${p})
      if(v)
        list(APPEND flags ${v})
      endif()
    endforeach()
    get_target_property(links ${t} ${prefix}LINK_LIBRARIES)
    if(own)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
      endif()
    endif()
    foreach(l IN LISTS links)
      # $<LINK_ONLY:...> passes on nothing to compile with.
      if(l AND NOT l MATCHES "^(::@|\\$<LINK_ONLY:)")
        list(APPEND queue ${l})
      endif()
    endforeach()
    set(own FALSE)
  endwhile()
  list(REMOVE_DUPLICATES flags)
  list(SORT flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

kvx_compile_flags(kvx_std_pch kvx_std_pch_flags)
if(TARGET kvx_test_pch)
  kvx_compile_flags(kvx_test_pch kvx_test_pch_flags)
endif()

kvx_collect_targets("${CMAKE_SOURCE_DIR}" kvx_pch_targets)
foreach(t IN LISTS kvx_pch_targets)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t IN_LIST kvx_pch_none)
    continue()
  endif()
  get_target_property(headers ${t} PRECOMPILE_HEADERS)
  if(headers)
    continue()  # it precompiles a header of its own
  endif()
  get_target_property(donor ${t} KVX_PCH_FROM)
  if(NOT donor)
    set(donor kvx_std_pch)
  endif()

  # Sources with options of their own skip the header.
  get_target_property(sources ${t} SOURCES)
  get_target_property(source_dir ${t} SOURCE_DIR)
  set(cxx_sources 0)
  foreach(s IN LISTS sources)
    if(NOT s MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    math(EXPR cxx_sources "${cxx_sources} + 1")
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${source_dir}")
    foreach(p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS)
      get_source_file_property(v ${s} TARGET_DIRECTORY ${t} ${p})
      if(v)
        set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()

  kvx_compile_flags(${t} flags)
  if(flags STREQUAL "${${donor}_flags}")
    target_precompile_headers(${t} REUSE_FROM ${donor})
    continue()
  endif()
  # Other flags: the donor's header built for this target alone, or none.
  get_target_property(donor_headers ${donor} PRECOMPILE_HEADERS)
  if(cxx_sources GREATER_EQUAL kvx_pch_own_min_sources)
    target_precompile_headers(${t} PRIVATE ${donor_headers})
  endif()
endforeach()

# The check itself (./test.sh runs it on every configuration): a user with
# libFuzzer's driver flag on a header built without it, and one with a
# definition of its own on a header built with an optimisation, are named.
kvx_tests_wanted(unit_tests unit)
if(unit_tests)
  set(fixture ${CMAKE_SOURCE_DIR}/cmake/tests/pch_fixture)
  add_test(NAME pch_check_catches_other_flags
    COMMAND ${CMAKE_COMMAND} -DCOMPILE_COMMANDS=${fixture}/commands.json
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckPrecompiledHeaders.cmake)
  set_tests_properties(pch_check_catches_other_flags PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "fuzz_x reuses the precompiled header of kvx_a, built with other flags \\(only fuzz_x has -fsanitize=fuzzer\\).*kvx_c reuses the precompiled header of kvx_b, built with other flags \\(only kvx_c has -DWORD=\"w\"; only the header has -O2\\)"
    FAIL_REGULAR_EXPRESSION "kvx_same")
endif()
