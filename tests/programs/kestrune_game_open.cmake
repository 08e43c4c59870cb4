# A file the game's program opens through the kernel instead of playing the
# game, as ./scripts/run.sh FILE runs it (run by CTest):
#   cmake -DGAME=<program> -DDISC=<disc root> -DFILE=<name on the disc>
#         [-DINPUT=<timeline>] -DEXPECT=<regex;regex...> [-DWRITTEN=<file;file...>]
#         -DSCRATCH=<folder> -P kestrune_game_open.cmake
# One run over an empty work root, on 16 ms frames of the virtual clock: the
# output matches every EXPECT in order, the last frame is written as
# open/<stem>.png, every WRITTEN file is in the work root, the stop's leak
# report is empty and the exit code 0.
foreach(var GAME DISC FILE EXPECT SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/flash)
set(options)
if(DEFINED INPUT)
  list(APPEND options --input=${INPUT})
endif()
execute_process(COMMAND ${GAME} --disc-root=${DISC} --work-root=${SCRATCH}/work --flash-root=${SCRATCH}/flash
                        --clock=virtual --frame-ms=16 ${options} ${FILE}
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(output "${stdout}${stderr}")
file(WRITE ${SCRATCH}/output.txt "${output}")
if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
  string(FIND "${output}" "Memory block still allocated found:" at)
  string(SUBSTRING "${output}" ${at} 6000 report)
  message(FATAL_ERROR "the stop found ${CMAKE_MATCH_1} block(s) still allocated (exit code ${code}); "
                      "the report begins:\n${report}")
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, expected 0\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
get_filename_component(stem ${FILE} NAME_WE)
list(APPEND EXPECT "kestrune game: ${FILE} opened; open/${stem}.png \\(frame [0-9]+\\)")
set(rest "${output}")
foreach(line IN LISTS EXPECT)
  string(REGEX MATCH "${line}" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "no \"${line}\" (in order) in the output:\n${output}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
foreach(written IN LISTS WRITTEN ITEMS open/${stem}.png)
  if(NOT EXISTS ${SCRATCH}/work/${written})
    message(FATAL_ERROR "${written} is not in the work root")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "${FILE} opened by the game's program")
