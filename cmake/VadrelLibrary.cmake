# vadrel_subsystem_sources(VAR): the .cpp files of the calling folder, found again whenever a file
# is added, so that a subsystem grows without edits to its list.
macro(vadrel_subsystem_sources var)
  file(GLOB ${var} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
endmacro()

# vadrel_add_subfolders(): add_subdirectory for every child folder with a CMakeLists.txt.
macro(vadrel_add_subfolders)
  file(GLOB _vadrel_children CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _vadrel_children)
  foreach(_child IN LISTS _vadrel_children)
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
