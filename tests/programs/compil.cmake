# The script shell's program as a user runs it (run by CTest):
#   cmake -DCOMPIL=<program> -DSCRATCH=<folder> -P compil.cmake
# A Kos file compiled and run, a missing file, an empty one and one that does
# not compile, one command (a shell command or a Kos line), interactive mode
# reading its lines from standard input, and the options.
foreach(var COMPIL SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/hello.kos "dim n,int\nn = 6 * 7\nzu_kostools_printint string::\"six times seven\",n\n")
file(WRITE ${SCRATCH}/bad.kos "dim n,int\nn = = 1\n")
file(WRITE ${SCRATCH}/empty.kos "")
file(WRITE ${SCRATCH}/session.txt "echo \"one\"\nmk \"new.txt\"\n\nls\nexit\necho \"never\"\n")
file(WRITE ${SCRATCH}/ended.txt "zu_kostools_printint string::answer,42\n")

# run(<exit code> <stdout regex> <stderr regex> [INPUT file] -- arguments...)
function(run code out err)
  cmake_parse_arguments(PARSE_ARGV 3 R "" "INPUT" "ARGS")
  set(input)
  if(R_INPUT)
    set(input INPUT_FILE ${SCRATCH}/${R_INPUT})
  endif()
  execute_process(COMMAND ${COMPIL} ${R_ARGS} WORKING_DIRECTORY ${SCRATCH} ${input}
                  RESULT_VARIABLE got OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(what "compil ${R_ARGS}")
  if(R_INPUT)
    set(what "${what} < ${R_INPUT}")
  endif()
  if(NOT got STREQUAL "${code}")
    message(FATAL_ERROR "${what}: exit code ${got}, expected ${code}\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  if(NOT stdout MATCHES "${out}")
    message(FATAL_ERROR "${what}: stdout does not match \"${out}\"\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  if(NOT stderr MATCHES "${err}")
    message(FATAL_ERROR "${what}: stderr does not match \"${err}\"\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
endfunction()

# A file, compiled with the standard header (its bindings declared) and run.
run(0 "^six times seven:42\n$" "^$" ARGS hello.kos)
run(1 "^$" "^compil: missing.kos: no such file" ARGS missing.kos)
run(1 "^$" "^compil: empty.kos: the file is empty" ARGS empty.kos)
# The compiler's own report on stdout, the reason on stderr.
run(1 "Error: .*\nLine:2\nn = = 1\n" "^compil: bad.kos: it does not compile\n$" ARGS bad.kos)
# One command: the shell's, or a Kos line.
run(0 "^hello there\n$" "^$" ARGS echo "\"hello there\"")
run(0 "Usage 2: compil filename.kos -> Execute a Kos file.\n" "^$" ARGS help)
run(0 "^answer:42\n$" "^$" ARGS zu_kostools_printint string::answer,42)
# A file the shell cannot make is said (here its folder is a file).
file(WRITE ${SCRATCH}/afile "not a folder\n")
run(0 "mk: cannot create \"afile/new.txt\"" "^$" ARGS mk "\"afile/new.txt\"")
# So is a folder it cannot make or remove.
run(0 "mkdir: cannot create \"afile/sub\"" "^$" ARGS mkdir "\"afile/sub\"")
run(0 "rmdir: cannot remove \"nosuchfolder\"" "^$" ARGS rmdir "\"nosuchfolder\"")
run(1 "Error: " "^compil: \"n = = 1\": it does not compile\n$" ARGS "n = = 1")
# Interactive mode: each line to the shell until exit (empty lines passed over).
run(0 "^> one\n> > > ([a-z.]+ +[0-9]+\n)*new.txt +0\n([a-z.]+ +[0-9]+\n)*> $" "^$" INPUT session.txt)
if(NOT EXISTS ${SCRATCH}/new.txt)
  message(FATAL_ERROR "interactive mode: mk \"new.txt\" made no file")
endif()
# ... or the end of the input.
run(0 "^> answer:42\n> \n$" "^$" INPUT ended.txt)
# A folder made and removed says nothing.
run(0 "^$" "^$" ARGS mkdir "\"made\"")
if(NOT IS_DIRECTORY ${SCRATCH}/made)
  message(FATAL_ERROR "mkdir \"made\" made no folder")
endif()
run(0 "^$" "^$" ARGS rmdir "\"made\"")
if(EXISTS ${SCRATCH}/made)
  message(FATAL_ERROR "rmdir \"made\" left the folder")
endif()
# Options: the usage, a root that is not there.
run(0 "^Usage 1: compil -> Enter interactive mode.\n" "^$" ARGS --help)
run(2 "^$" "disc root nowhere: no such folder" ARGS --disc-root=nowhere help)
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "compil: files, commands, interactive mode and options answered as they should")
