# Writes the link graph of the project's libraries at the end of configure
# and registers the layer check and its self-test. Included last by the
# top-level CMakeLists.txt.

function(kvx_collect_targets dir out)
  get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kvx_collect_targets("${sub}" more)
    list(APPEND here ${more})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

kvx_collect_targets("${CMAKE_SOURCE_DIR}" all_targets)
set(graph "")
foreach(t IN LISTS all_targets)
  get_target_property(type ${t} TYPE)
  if(NOT t MATCHES "^kvx_" OR NOT type STREQUAL "STATIC_LIBRARY")
    continue()
  endif()
  # A library over several folders names its layer (KVX_LAYER); the others
  # take their folder's.
  get_target_property(layer ${t} KVX_LAYER)
  if(layer)
    set(dir "@${layer}")
  else()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH dir "${CMAKE_SOURCE_DIR}" "${dir}")
  endif()
  get_target_property(links ${t} LINK_LIBRARIES)
  set(deps "")
  foreach(l IN LISTS links)
    if(l MATCHES "^kvx_")
      list(APPEND deps ${l})
    endif()
  endforeach()
  string(REPLACE ";" "|" deps "${deps}")
  string(APPEND graph "${t}|${dir}|${deps}\n")
endforeach()
set(KVX_LINK_GRAPH "${CMAKE_BINARY_DIR}/kvx_link_graph.txt")
file(WRITE "${KVX_LINK_GRAPH}" "${graph}")

kvx_tests_wanted(unit_tests unit)
if(unit_tests)
  add_test(NAME layer_check
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYERS=${CMAKE_SOURCE_DIR}/cmake/layers.txt
            -DLINK_GRAPH=${KVX_LINK_GRAPH} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  # The check itself: a small tree with one upward include, one upward link
  # and one link cycle must fail with all three named.
  set(fixture ${CMAKE_SOURCE_DIR}/cmake/tests/layer_fixture)
  add_test(NAME layer_check_catches_upward_use
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DLAYERS=${fixture}/layers.txt
            -DLINK_GRAPH=${fixture}/link_graph.txt -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set_tests_properties(layer_check layer_check_catches_upward_use PROPERTIES LABELS unit)
  set_tests_properties(layer_check_catches_upward_use PROPERTIES
    PASS_REGULAR_EXPRESSION "low/low_thing.cpp \\(core\\) includes high/high_thing.h \\(world\\).*library kvx_low \\(core\\) links kvx_high \\(world\\).*library kvx_a is part of a link cycle")
endif()
