# Fails when a source of the project calls a copy or format that knows no bound of its
# destination (strcpy, strcat, sprintf, vsprintf, wsprintf, lstrcpy, lstrcat, wcscpy, wcscat):
# every copy states the room it may fill. Run as: cmake -DQ9_SOURCE_DIR=<tree> -P <this file>.
file(GLOB_RECURSE sources ${Q9_SOURCE_DIR}/core/*.cpp ${Q9_SOURCE_DIR}/core/*.h ${Q9_SOURCE_DIR}/win/*.cpp
  ${Q9_SOURCE_DIR}/win/*.h ${Q9_SOURCE_DIR}/tests/*.cpp ${Q9_SOURCE_DIR}/tests/*.h ${Q9_SOURCE_DIR}/fuzz/*.cpp
  ${Q9_SOURCE_DIR}/bench/*.cpp ${Q9_SOURCE_DIR}/bench/*.h ${Q9_SOURCE_DIR}/tools/*.cpp)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "(^|[^A-Za-z0-9_])(strcpy|strcat|sprintf|vsprintf|wsprintf[AW]?|wvsprintf[AW]?|lstrcpy[AW]?|lstrcat[AW]?|wcscpy|wcscat)[ \t]*\\(")
  foreach(line ${lines})
    string(APPEND found "${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Unbounded copies or formats:\n${found}")
endif()
