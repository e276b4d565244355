# Every library and program (tests have their own header, tools/testing/
# test_pch.h) reuses one precompiled set of standard headers per build
# configuration. A target whose compile definitions differ from the common
# ones cannot reuse it (the compiler refuses a header built without them):
# kvx_platform (SDL's definitions) gets its own, kvx_config (a definition of
# its own) none. Sources with options of their own skip it
# (SKIP_PRECOMPILE_HEADERS). Included last by the top-level CMakeLists.txt.

add_library(kvx_std_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/precompiled_std.cpp)
target_precompile_headers(kvx_std_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled_std.h)

set(kvx_pch_own kvx_platform)
set(kvx_pch_none kvx_config kvx_std_pch kvx_test_pch x_window_close launcher_resgen)

kvx_collect_targets("${CMAKE_SOURCE_DIR}" kvx_pch_targets)
foreach(t IN LISTS kvx_pch_targets)
  get_target_property(type ${t} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t IN_LIST kvx_pch_none)
    continue()
  endif()
  get_target_property(headers ${t} PRECOMPILE_HEADERS)
  get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
  if(headers OR reused)
    continue()  # the tests' own header
  endif()
  if(t IN_LIST kvx_pch_own)
    target_precompile_headers(${t} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled_std.h)
  else()
    target_precompile_headers(${t} REUSE_FROM kvx_std_pch)
  endif()
endforeach()
