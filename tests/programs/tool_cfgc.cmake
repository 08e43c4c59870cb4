# The key-file compiler run as the disc build runs it (run by CTest):
#   cmake -DTOOL=<cfgc> -DSCRATCH=<folder> -P tool_cfgc.cmake
# Sources of both roots become .cfgb files and the tool's list; a bad source
# stops it with "file:line: reason" and exit code 1, and the file it made
# before stays as it was.
foreach(var TOOL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
set(data ${SCRATCH}/data)
set(disc ${SCRATCH}/disc)
set(work ${SCRATCH}/work)
file(WRITE ${data}/cfg/config/Game.cfgs "# settings\nBuildGUIFromCfg = 0\nObject {\n  classname = WGImage\n}\n")
file(WRITE ${work}/cfg/levels/Menu/Particles.cfgs "PARTICLES_COUNT = 0\n")

function(run expected_code)
  execute_process(COMMAND ${TOOL} ${data} ${disc} ${work}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "cfgc: exit code ${code}, expected ${expected_code}\nstdout: ${out}\nstderr: ${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(0)
foreach(f config/Game.cfgb levels/Menu/Particles.cfgb)
  if(NOT EXISTS ${disc}/${f})
    message(FATAL_ERROR "cfgc did not write ${f}")
  endif()
endforeach()
file(READ ${work}/cfgc.list list)
if(NOT list MATCHES "^[0-9a-f]+ [0-9]+ config/Game.cfgb\n[0-9a-f]+ [0-9]+ levels/Menu/Particles.cfgb\n$")
  message(FATAL_ERROR "cfgc's list:\n${list}")
endif()
file(SHA256 ${disc}/config/Game.cfgb before)

# A key given twice in another case: the file and line, and the older file kept whole.
file(WRITE ${data}/cfg/config/Game.cfgs "BuildGUIFromCfg = 1\nbuildguifromcfg = 0\n")
run(1)
if(NOT err MATCHES "^cfgc: cfg/config/Game.cfgs:2: the key \"buildguifromcfg\" is given twice")
  message(FATAL_ERROR "cfgc's error: ${err}")
endif()
file(SHA256 ${disc}/config/Game.cfgb after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "cfgc changed config/Game.cfgb although its source was refused")
endif()
file(GLOB_RECURSE left RELATIVE ${disc} ${disc}/*)
list(SORT left)
if(NOT left STREQUAL "config/Game.cfgb;levels/Menu/Particles.cfgb")
  message(FATAL_ERROR "cfgc left in the disc folder: ${left}")
endif()

# The same disc name from both roots.
file(WRITE ${data}/cfg/config/Game.cfgs "BuildGUIFromCfg = 0\n")
file(WRITE ${work}/cfg/config/GAME.cfgs "BuildGUIFromCfg = 0\n")
run(1)
if(NOT err MATCHES "^cfgc: WORK_DIR/cfg/config/GAME.cfgs:0: \"config/GAME.cfgb\" is also made by cfg/config/Game.cfgs")
  message(FATAL_ERROR "cfgc's error: ${err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "cfgc: both roots compiled, a bad source refused with its line, the older file kept")
