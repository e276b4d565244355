# The temporary folders of the replay tests (fuzz/CMakeLists.txt), one per
# reader under FOLDER: STEP=make empties and makes them before the
# replays; STEP=check fails when a replay left anything in its folder,
# naming the reader and what it left.
#   cmake -DFOLDER=<dir> -DREADERS=<reader,...> -DSTEP=make|check -P replay_temporary_folders.cmake
string(REPLACE "," ";" READERS "${READERS}")
if(STEP STREQUAL "make")
  file(REMOVE_RECURSE "${FOLDER}")
  foreach(reader ${READERS})
    file(MAKE_DIRECTORY "${FOLDER}/${reader}")
  endforeach()
  return()
endif()
set(found "")
foreach(reader ${READERS})
  file(GLOB left LIST_DIRECTORIES true RELATIVE "${FOLDER}/${reader}" "${FOLDER}/${reader}/*" "${FOLDER}/${reader}/.*")
  if(left)
    string(APPEND found "\n  replay_${reader}: ${left}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "replays left files in their temporary folders:${found}")
endif()
