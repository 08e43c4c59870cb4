# The engine's showcase (tools/enginedemo), headless over the sample data (run
# by CTest):
#   cmake -DDEMO=<program> -DDISC=<disc root> -DSCRATCH=<folder> -P enginedemo.cmake
# It presents its frames, runs the level to its end and stops with exit code
# 0; the stop finds nothing left in the engine's heaps, so it prints no leak
# report ("Memory block still allocated found: <count>" and the blocks).
foreach(var DEMO DISC SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

execute_process(COMMAND ${DEMO} --disc-root=${DISC} WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(output "${stdout}${stderr}")

# The leak report first: it says what is wrong even when the run failed after it.
if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
  string(FIND "${output}" "Memory block still allocated found:" at)
  string(SUBSTRING "${output}" ${at} 6000 report)
  message(FATAL_ERROR "the stop found ${CMAKE_MATCH_1} block(s) still allocated in the engine's heaps "
                      "(exit code ${code}); the report begins:\n${report}")
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, expected 0\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
if(NOT output MATCHES "arena's last frame hash 0x[0-9a-f]+\n.*kestrune engine: 349 frames presented\n")
  message(FATAL_ERROR "the run did not reach its end\nstdout: ${stdout}\nstderr: ${stderr}")
endif()
