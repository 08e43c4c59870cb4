# The engine's showcase (tools/enginedemo), headless over the sample data (run
# by CTest):
#   cmake -DDEMO=<program> -DDISC=<disc root> -DSCRATCH=<folder> -P enginedemo.cmake
# It presents its frames, runs the level to its end and stops; the stop finds
# nothing left in the engine's heaps, so it prints no leak report ("Memory
# block still allocated found: <count>" and the blocks). The first
# screenshot's name is taken by a folder, so that one run shows both ways:
# the first screenshot is refused (the reason said, exit code 89 at the end,
# and the error path keeps nothing of the engine's), the arena's is written.
# The run's sound goes into a WAV file: the arena's hero is heard when it is
# hit and when it dies, so the file holds more than silence.
foreach(var DEMO DISC SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work/screenshot.png ${SCRATCH}/work/screenshot.ppm)

execute_process(COMMAND ${DEMO} --disc-root=${DISC} --work-root=${SCRATCH}/work --wav=run.wav WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(output "${stdout}${stderr}")

# The leak report first: it says what is wrong even when the run failed after it.
if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
  string(FIND "${output}" "Memory block still allocated found:" at)
  string(SUBSTRING "${output}" ${at} 6000 report)
  message(FATAL_ERROR "the stop found ${CMAKE_MATCH_1} block(s) still allocated in the engine's heaps "
                      "(exit code ${code}); the report begins:\n${report}")
endif()
if(NOT code STREQUAL "89")
  message(FATAL_ERROR "exit code ${code}, expected 89 (a screenshot not written)\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
if(NOT output MATCHES "kestrune engine: the screenshot could not be written: [^\n]*screenshot\\.(png|ppm)")
  message(FATAL_ERROR "the refused screenshot was not said\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
if(NOT output MATCHES "arena's last frame hash 0x[0-9a-f]+\n.*kestrune engine: 349 frames presented\n")
  message(FATAL_ERROR "the run did not reach its end\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
file(GLOB arena ${SCRATCH}/work/arena.*)
if(NOT arena)
  message(FATAL_ERROR "the arena's screenshot was not written")
endif()
# The samples after the 44-byte header: some are not 0.
if(NOT EXISTS ${SCRATCH}/work/run.wav)
  message(FATAL_ERROR "the run's sound file was not written")
endif()
file(READ ${SCRATCH}/work/run.wav samples OFFSET 44 HEX)
if(NOT samples MATCHES "[1-9a-f]")
  message(FATAL_ERROR "the run's sound file is silent")
endif()
file(REMOVE_RECURSE ${SCRATCH})
