# A disc tool given a source folder it cannot use (run by CTest):
#   cmake -DTOOL=<program> -DSCRATCH=<folder> -P tool_missingsource.cmake
# A missing folder, an empty one, a file in place of the folder and a folder
# without read rights (which a privileged user still reads: it is empty too)
# each end the tool with 1 and a message naming the folder, and nothing is
# written: neither the output folders nor anything in the working folder.
foreach(var TOOL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
get_filename_component(name ${TOOL} NAME)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/run ${SCRATCH}/empty ${SCRATCH}/locked)
file(WRITE ${SCRATCH}/afile "not a folder\n")
file(CHMOD ${SCRATCH}/locked PERMISSIONS OWNER_WRITE)

foreach(source nosuch empty afile locked)
  set(folder ${SCRATCH}/${source})
  execute_process(COMMAND ${TOOL} ${folder} disc work WORKING_DIRECTORY ${SCRATCH}/run
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL "1")
    message(FATAL_ERROR "${name} with source ${source}: exit code ${code}, expected 1\nstdout: ${out}\nstderr: ${err}")
  endif()
  string(FIND "${err}" ": ${folder}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} with source ${source}: the message does not name the folder\nstderr: ${err}")
  endif()
  file(GLOB left RELATIVE ${SCRATCH}/run ${SCRATCH}/run/* ${SCRATCH}/run/.*)
  if(left)
    message(FATAL_ERROR "${name} with source ${source} wrote: ${left}")
  endif()
  if(EXISTS ${SCRATCH}/nosuch)
    message(FATAL_ERROR "${name} made the missing source folder")
  endif()
endforeach()
file(CHMOD ${SCRATCH}/locked PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "${name}: a missing, empty, non-folder or locked source refused, nothing written")
