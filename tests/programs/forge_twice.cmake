# The forge's scenes and world are the same bytes on every run (run by CTest):
#   cmake -DTOOL=<zu_forge> -DSCRATCH=<folder> -P forge_twice.cmake
# The tool writes into two folders; each file of the one must equal the
# other's byte for byte.
foreach(var TOOL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
foreach(run first second)
  execute_process(COMMAND ${TOOL} ${SCRATCH}/${run} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "zu_forge ${run}: exit code ${code}\nstdout: ${out}\nstderr: ${err}")
  endif()
endforeach()
foreach(name forge.scn forgeanim.scn terrain.scn bench.scn anim.scn forgeworld.wld coach.mdl walk.pt3d rooms.path
             rooms.gnd hill.gnd)
  foreach(run first second)
    file(SIZE ${SCRATCH}/${run}/${name} size)
    if(size EQUAL 0)
      message(FATAL_ERROR "zu_forge ${run}: ${name} is empty")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/first/${name} ${SCRATCH}/second/${name}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "zu_forge: ${name} differs between two runs")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "zu_forge: forge.scn, forgeanim.scn, terrain.scn, bench.scn, anim.scn, forgeworld.wld, coach.mdl, "
               "walk.pt3d, rooms.path, rooms.gnd and hill.gnd the same bytes on two runs")
