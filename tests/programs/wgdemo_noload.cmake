# The framework's demonstration when it loads nothing (run by CTest):
#   cmake -DTOOL=<wgdemo> -DDISC=<disc root> -DSCRATCH=<folder> -P wgdemo_noload.cmake
# An empty disc folder and an unknown level each end the run with 1 and a
# message naming the level; the disc's menu level ends it with 0.
foreach(var TOOL DISC SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty)

function(run expected pattern)
  execute_process(COMMAND ${TOOL} --frames=3 ${ARGN} WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "${expected}")
    message(FATAL_ERROR "wgdemo ${ARGN}: exit code ${code}, expected ${expected}\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "wgdemo ${ARGN}: stderr does not match \"${pattern}\"\nstderr: ${err}")
  endif()
endfunction()

run(1 "wgdemo: empty: the level \"config/Menu/Menu.cfg\" could not be loaded" empty)
run(1 "the level \"config/Nope.cfg\" could not be loaded" --level=config/Nope.cfg ${DISC})
run(0 "^$" ${DISC})
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "wgdemo: a level that does not load ends the run with 1")
