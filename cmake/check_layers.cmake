# Fails when a file of the window side's subsystem folders (win/<folder>/) includes a header of
# a folder above its own in Q9_WIN_LAYERS (lowest first), a header of win/ itself other than the
# helpers every window uses, or a window header by a flat or relative name (which the compiler
# finds beside the file, past the layer rule). The program's entry at win/ itself may include
# anything and is not read. Run as:
#   cmake -DQ9_SOURCE_DIR=<tree> "-DQ9_WIN_LAYERS=frame;model;..." -P <this file>
include(${CMAKE_CURRENT_LIST_DIR}/include_lines.cmake)
if(NOT Q9_SOURCE_DIR OR NOT Q9_WIN_LAYERS)
  message(FATAL_ERROR "check_layers.cmake needs Q9_SOURCE_DIR and Q9_WIN_LAYERS")
endif()
set(win ${Q9_SOURCE_DIR}/win)
set(everywhere wtext.h gdi_raii.h resource.h control_ids.h)

file(GLOB_RECURSE sources RELATIVE ${win} ${win}/*/*.cpp ${win}/*/*.h)
list(SORT sources)
set(found "")
foreach(source ${sources})
  q9_folder_rank(${source} Q9_WIN_LAYERS folder rank)
  if(rank LESS 0)
    string(APPEND found "win/${source}: folder ${folder} is not in Q9_WIN_LAYERS\n")
    continue()
  endif()
  get_filename_component(here ${win}/${source} DIRECTORY)
  q9_include_lines(${win}/${source} includes)
  foreach(entry IN LISTS includes)
    q9_include_parts("${entry}" number quoted header)
    set(at "win/${source}:${number}")
    if(header MATCHES "^win/([^/]+)/")
      set(above ${CMAKE_MATCH_1})
      list(FIND Q9_WIN_LAYERS ${above} upper)
      if(upper LESS 0)
        string(APPEND found "${at}: includes ${header}, of no layer\n")
      elseif(upper GREATER rank)
        string(APPEND found "${at}: ${folder} includes ${header}, a layer above it\n")
      endif()
    elseif(header MATCHES "^win/([^/]+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST everywhere)
        string(APPEND found "${at}: includes ${header}, the program's entry above every layer\n")
      endif()
    elseif(quoted STREQUAL "\"")
      # Core headers are named from core/ ("model/env.h"); a name found beside the file or in
      # win/ but not in core/ is a window header named flat.
      if(EXISTS ${here}/${header} OR (EXISTS ${win}/${header} AND NOT EXISTS ${Q9_SOURCE_DIR}/core/${header}))
        string(APPEND found "${at}: includes \"${header}\", a window header not named from the tree's root\n")
      endif()
    endif()
  endforeach()
endforeach()
q9_report_layers("${found}" "Window includes that do not point down the layers (${Q9_WIN_LAYERS}): above")
