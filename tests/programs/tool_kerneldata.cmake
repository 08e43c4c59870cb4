# The standalone engine's data tool on a script that does not compile (run
# by CTest):
#   cmake -DTOOL=<zu_kerneldata> -DSCRATCH=<folder> -P tool_kerneldata.cmake
# It ends with 1, names the script and gives the compiler's report, and
# writes nothing.
foreach(var TOOL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/sources)
file(WRITE ${SCRATCH}/sources/init.kos "dim n,int\nn = = 1\n")
file(WRITE ${SCRATCH}/sources/plugin.kos "dim n,int\nn = 1\n")
execute_process(COMMAND ${TOOL} ${SCRATCH}/sources ${SCRATCH}/out
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "1")
  message(FATAL_ERROR "exit code ${code}, expected 1\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "zu_kerneldata: init.kos: it does not compile\n.*Error: .*Line:2\nn = = 1")
  message(FATAL_ERROR "no reason given\nstderr: ${err}")
endif()
if(EXISTS ${SCRATCH}/out/kestrunezu.dsk)
  message(FATAL_ERROR "the archive was written")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "zu_kerneldata: a script that does not compile is named with the compiler's report")
