# pelm_add_area_library(<target> LINKS ...): the library of one area, made of every .cpp below the
# calling folder (new files are picked up at the next build). An area that has only headers so far is an
# INTERFACE library, so other areas can link it all the same.
function(pelm_add_area_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PELM_INCLUDE_ROOTS})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PELM_INCLUDE_ROOTS})
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()
