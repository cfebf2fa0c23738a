# A static library of the src/ tree: its headers are included from src/, and our own
# warnings apply to its sources only. Link it with target_link_libraries as usual.
function(platterix_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE platterix_warnings)
endfunction()
