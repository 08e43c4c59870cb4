# The whole disc built a second time, into a scratch folder, by the same
# programs with the same options in the build's order (run by CTest):
#   cmake -DRUNS=<program@@option...^^...> -DDATA=<data folder> -DDISC=<the build's disc>
#         -DSCRATCH=<folder> -P disc_samemanifest.cmake
# Its manifest (every file's hash and size, the archive's too) must be the
# build's, byte for byte: the disc does not depend on when or where it is made.
foreach(var RUNS DATA DISC SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
string(REPLACE "^^" ";" runs "${RUNS}")
foreach(run IN LISTS runs)
  string(REPLACE "@@" ";" command "${run}")
  execute_process(COMMAND ${command} ${DATA} ${SCRATCH}/disc ${SCRATCH}/work
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${run} ended with ${code}: ${err}")
  endif()
endforeach()
file(READ ${SCRATCH}/disc/manifest.txt second)
file(READ ${DISC}/manifest.txt first)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the second build's manifest differs from the build's (${SCRATCH}/disc/manifest.txt)")
endif()
file(REMOVE_RECURSE ${SCRATCH})
