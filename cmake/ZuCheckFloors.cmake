# The include check of the floors: fails when a file of a floor includes a
# header that lives on a higher floor, or when a file above the host includes
# a host header outside the places that reach the host (ZU_HOST_REACHERS: the
# driver port, its back end and the programs' entry points). Run as a script:
#   cmake -DZU_SOURCE_DIR=<source root> -P cmake/ZuCheckFloors.cmake
# The floors and their folders come from ZuFloors.cmake beside this script,
# the same table the build makes its libraries from. Headers are known by
# their file name (an include "host/host_disc.h" names host_disc.h); an
# include of a header that no floor holds (the standard library, a generated
# header) is not looked at, except that any include under "host/" is a host
# header.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...) in script mode
if(NOT ZU_SOURCE_DIR)
  message(FATAL_ERROR "ZU_SOURCE_DIR is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ZuFloors.cmake)

# Which floor holds each header.
set(index 0)
foreach(floor IN LISTS ZU_FLOORS)
  foreach(folder IN LISTS ZU_FLOOR_${floor})
    file(GLOB headers "${ZU_SOURCE_DIR}/${folder}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      set(floor_of_${name} ${index})
      set(name_of_${index} ${floor})
    endforeach()
  endforeach()
  set(name_of_${index} ${floor})
  math(EXPR index "${index} + 1")
endforeach()

# Every include of every file of every floor.
list(FIND ZU_FLOORS host hostfloor)
set(violations 0)
set(hostviolations 0)
set(checked 0)
set(index 0)
foreach(floor IN LISTS ZU_FLOORS)
  foreach(folder IN LISTS ZU_FLOOR_${floor})
    file(GLOB files "${ZU_SOURCE_DIR}/${folder}/*.h" "${ZU_SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      math(EXPR checked "${checked} + 1")
      file(RELATIVE_PATH where ${ZU_SOURCE_DIR} ${file})
      # Whether this file may include host headers: the host itself, or a
      # folder or file of ZU_HOST_REACHERS.
      set(reacheshost FALSE)
      if(index EQUAL hostfloor OR folder IN_LIST ZU_HOST_REACHERS OR where IN_LIST ZU_HOST_REACHERS)
        set(reacheshost TRUE)
      endif()
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
        get_filename_component(name ${included} NAME)
        if(DEFINED floor_of_${name} AND floor_of_${name} GREATER index)
          set(upper ${floor_of_${name}})
          message(SEND_ERROR "${where} (floor ${floor}) includes ${included} of the higher floor ${name_of_${upper}}")
          math(EXPR violations "${violations} + 1")
        endif()
        if(NOT reacheshost AND (included MATCHES "^host/" OR (DEFINED floor_of_${name} AND floor_of_${name} EQUAL hostfloor)))
          message(SEND_ERROR "${where} (floor ${floor}) includes ${included} of the host layer, which only the driver port, its back end and the programs' entry points reach (ZU_HOST_REACHERS)")
          math(EXPR hostviolations "${hostviolations} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

set(faults "")
if(violations GREATER 0)
  list(APPEND faults "${violations} include(s) of a higher floor")
endif()
if(hostviolations GREATER 0)
  list(APPEND faults "${hostviolations} include(s) of the host layer above the driver port")
endif()
if(faults)
  list(JOIN faults "; " faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "floors: ${checked} files, no include of a higher floor, the host reached only through the driver port")
