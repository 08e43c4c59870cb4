# The command line of one of the project's tools (run by CTest):
#   cmake -DTOOL=<program> -DSCRATCH=<folder> -P tool_arguments.cmake
# --help prints the usage and --version the engine's version, both ending
# with 0; an unknown option and a missing argument end with 2; none of them
# writes anything (in particular no folder named after the option).
foreach(var TOOL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
get_filename_component(name ${TOOL} NAME)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

function(run expected_code stream pattern)
  execute_process(COMMAND ${TOOL} ${ARGN} WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}")
  if(stream STREQUAL "stderr")
    set(text "${err}")
  endif()
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "${name} ${ARGN}: exit code ${code}, expected ${expected_code}\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${name} ${ARGN}: ${stream} does not match \"${pattern}\"\nstdout: ${out}\nstderr: ${err}")
  endif()
  file(GLOB left RELATIVE ${SCRATCH} ${SCRATCH}/* ${SCRATCH}/.*)
  if(left)
    message(FATAL_ERROR "${name} ${ARGN} wrote into the working folder: ${left}")
  endif()
endfunction()

run(0 stdout "^Usage: ${name}" --help)
run(0 stdout "^Usage: ${name}" -h)
run(0 stdout "^[a-z_]+ \\(Kestrune engine [0-9]+\\)\n$" --version)
run(2 stderr "^${name}: unknown option --bogus\nUsage: ${name}" --bogus out)
run(2 stderr "^${name}: missing argument" )
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "${name}: --help, an unknown option and a missing argument answered as they should")
