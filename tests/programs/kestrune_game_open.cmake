# A file the game's program opens through the kernel instead of playing the
# game, as ./scripts/run.sh FILE runs it (run by CTest):
#   cmake -DGAME=<program> -DDISC=<disc root> -DFILE=<name on the disc>
#         [-DINPUT=<timeline>] -DEXPECT=<regex;regex...> [-DWRITTEN=<file;file...>]
#         [-DREOPEN=<file> -DREOPEN_EXPECT=<regex;regex...>]
#         -DSCRATCH=<folder> -P kestrune_game_open.cmake
# One run over an empty work root, on 16 ms frames of the virtual clock: the
# output matches every EXPECT in order, the last frame is written as
# open/<stem>.png, every WRITTEN file is in the work root, the stop's leak
# report is empty and the exit code 0. With REOPEN, a second run opens that
# file of the work root the first run wrote (no timeline), under the same
# checks with REOPEN_EXPECT.
foreach(var GAME DISC FILE EXPECT SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/flash)
# One run opening FILE: its output is checked against EXPECT in order, the
# leak report and the exit code; the files are looked for in the work root.
function(open_and_check FILE INPUT EXPECT WRITTEN)
  set(options)
  if(INPUT)
    list(APPEND options --input=${INPUT})
  endif()
  execute_process(COMMAND ${GAME} --disc-root=${DISC} --work-root=${SCRATCH}/work --flash-root=${SCRATCH}/flash
                          --clock=virtual --frame-ms=16 ${options} ${FILE}
                  WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(output "${stdout}${stderr}")
  get_filename_component(stem ${FILE} NAME_WE)
  file(WRITE ${SCRATCH}/output_${stem}.txt "${output}")
  if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
    string(FIND "${output}" "Memory block still allocated found:" at)
    string(SUBSTRING "${output}" ${at} 6000 report)
    message(FATAL_ERROR "${FILE}: the stop found ${CMAKE_MATCH_1} block(s) still allocated (exit code ${code}); "
                        "the report begins:\n${report}")
  endif()
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${FILE}: exit code ${code}, expected 0\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  list(APPEND EXPECT "kestrune game: ${FILE} opened; open/${stem}.png \\(frame [0-9]+\\)")
  set(rest "${output}")
  foreach(line IN LISTS EXPECT)
    string(REGEX MATCH "${line}" found "${rest}")
    if(NOT found)
      message(FATAL_ERROR "no \"${line}\" (in order) in the output of ${FILE}:\n${output}")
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
endfunction()

open_and_check("${FILE}" "${INPUT}" "${EXPECT}" "${WRITTEN}")
if(DEFINED REOPEN)
  open_and_check("${REOPEN}" "" "${REOPEN_EXPECT}" "")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "${FILE} opened by the game's program")
