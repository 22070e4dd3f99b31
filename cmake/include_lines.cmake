# What the layer checks (check_layers.cmake, check_core_layers.cmake) share.
cmake_minimum_required(VERSION 3.20)
cmake_policy(SET CMP0007 NEW)

# q9_include_lines(<file> <variable>): the #include lines of a source file, one list element
# "<line number>|<quote: < or \">|<header>" each.
function(q9_include_lines file variable)
  # One list element per line: what a list would read as separators or brackets is masked first.
  file(READ ${file} text)
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(includes "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      list(APPEND includes "${number}|${CMAKE_MATCH_1}|${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${variable} "${includes}" PARENT_SCOPE)
endfunction()

# Splits one element of q9_include_lines into <number>, <quoted> and <header> of the caller.
macro(q9_include_parts entry number quoted header)
  string(REPLACE "|" ";" q9_parts "${entry}")
  list(GET q9_parts 0 ${number})
  list(GET q9_parts 1 ${quoted})
  list(GET q9_parts 2 ${header})
endmacro()

# The first folder of a path below the tree and its place among the layers, -1 when not listed.
macro(q9_folder_rank path layers folder rank)
  string(REGEX REPLACE "/.*" "" ${folder} ${path})
  list(FIND ${layers} ${${folder}} ${rank})
endmacro()

# Ends the check with the lines found, if any, and the summary.
function(q9_report_layers found summary)
  if(found)
    message("${found}")
    message(FATAL_ERROR "${summary}")
  endif()
endfunction()
