# The house's layers, read once from tools/layers.txt: coolfix_layer() makes a folder's library and links it to
# the folders the table lets it include; the check in the build refuses any other include.
file(STRINGS ${CMAKE_SOURCE_DIR}/tools/layers.txt COOLFIX_LAYER_LINES REGEX "^[a-z]")
foreach(line IN LISTS COOLFIX_LAYER_LINES)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${line}")
  string(REPLACE "/" "_" name "${CMAKE_MATCH_1}")
  separate_arguments(allowed UNIX_COMMAND "${CMAKE_MATCH_2}")
  set(COOLFIX_LAYER_${name} ${allowed})
endforeach()

# Links `target` to the libraries of the folders `folder` may include.
function(coolfix_layer_links target folder)
  string(REPLACE "/" "_" name "${folder}")
  foreach(dep IN LISTS COOLFIX_LAYER_${name})
    string(REPLACE "/" "_" dep "${dep}")
    target_link_libraries(${target} PUBLIC coolfix_${dep})
  endforeach()
  add_dependencies(${target} check_layers)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    set_property(GLOBAL APPEND PROPERTY COOLFIX_CHECKED_SOURCES ${source})
  endforeach()
endfunction()

# The static library of one folder of the product, from its sources, named coolfix_<folder, / as _>.
function(coolfix_layer folder)
  string(REPLACE "/" "_" name "${folder}")
  add_library(coolfix_${name} STATIC ${ARGN})
  coolfix_layer_links(coolfix_${name} ${folder})
endfunction()

# Every include checked against the table before anything compiles, again whenever a source changes.
function(coolfix_layer_check)
  get_property(sources GLOBAL PROPERTY COOLFIX_CHECKED_SOURCES)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
                             ${CMAKE_SOURCE_DIR}/tools/layers.txt ${CMAKE_SOURCE_DIR} ${stamp}
                     DEPENDS ${CMAKE_SOURCE_DIR}/tools/layers.txt ${CMAKE_SOURCE_DIR}/tools/check_layers.py ${sources}
                     COMMENT "Checking every include against the layers of tools/layers.txt" VERBATIM)
  add_custom_target(check_layers ALL DEPENDS ${stamp})
endfunction()
