# locgen and fontgen on small data folders (run by CTest):
#   cmake -DLOCGEN=<program> -DFONTGEN=<program> -DSCRATCH=<folder> -P disc_locfont.cmake
# Good sources make the eleven tables and the fonts; a bad source stops the
# tool with exit code 1 and "<file>:<line>: <reason>", and what an earlier run
# wrote stays as it was.
foreach(var LOCGEN FONTGEN SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})

# Writes the sources: pairs of a name under data/locales and its text.
function(sources)
  file(REMOVE_RECURSE ${SCRATCH}/data)
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} text)
    file(WRITE ${SCRATCH}/data/locales/${name} "${text}")
  endforeach()
endfunction()

function(run tool expected_code pattern)
  execute_process(COMMAND ${tool} ${SCRATCH}/data ${SCRATCH}/disc ${SCRATCH}/work
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  get_filename_component(name ${tool} NAME)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "${name}: exit code ${code}, expected ${expected_code}\nstderr: ${err}")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: stderr does not match \"${pattern}\"\nstderr: ${err}")
  endif()
endfunction()

set(good_en "A, \"\", \"Alpha\", 0\nB, \"\", \"Beta\", 0\n")
set(good_de "// Deutsch\nA, \"\", \"Äpfel\", 0\nB, \"\", \"Straße\", 0\n")

# Good sources: every slot's table and every font file.
sources(EN/a.txt "${good_en}" DE/a.txt "${good_de}")
run(${LOCGEN} 0 "^$")
run(${FONTGEN} 0 "^$")
foreach(array FR EN DE ES IT DA NL NO PT SW FN)
  if(NOT EXISTS ${SCRATCH}/work/locgen/locales_${array}.cpp)
    message(FATAL_ERROR "locgen wrote no locales_${array}.cpp")
  endif()
endforeach()
foreach(file work/fontgen/kestrune_fonts.cpp disc/levels/Dance/Fonts.cfgb disc/config/Font/Font_Lucida.cfgb
             disc/textures_wii/Font_CurrentDay.txc disc/bitmaps/Font_Enigmatic.bpk)
  if(NOT EXISTS ${SCRATCH}/${file})
    message(FATAL_ERROR "fontgen wrote no ${file}")
  endif()
endforeach()
file(SHA256 ${SCRATCH}/work/locgen/locales_DE.cpp de_before)
file(SHA256 ${SCRATCH}/disc/config/Font/Font_Lucida.cfgb font_before)

# Bad sources: the file, the line and the reason.
sources(EN/a.txt "${good_en}" DE/a.txt "A, \"\", \"Äpfel\", 0\n")
run(${LOCGEN} 1 "^locgen: locales/EN/a.txt:2: the text id \"B\" is in EN but not in DE\n$")
sources(EN/a.txt "${good_en}" DE/a.txt "${good_de}" DE/b.txt "\nb, \"\", \"noch mal\", 0\n")
run(${LOCGEN} 1 "^locgen: locales/DE/b.txt:2: the text id \"b\" is given twice in DE \\(first at locales/DE/a.txt:3\\)\n$")
sources(EN/a.txt "${good_en}" DE/a.txt "${good_de}" XX/a.txt "${good_en}")
run(${LOCGEN} 1 "^locgen: locales/XX/a.txt:0: \"XX\" is not a language code of the game\n$")
sources(EN/a.txt "${good_en}" DE/a.txt "A, \"\", \"Äpfel\", 0\nB, \"\", \"Beta, 0\n")
run(${LOCGEN} 1 "^locgen: locales/DE/a.txt:2: the text is not a quoted text")
sources(EN/a.txt "${good_en}" DE/a.txt "A, \"\", \"Äpfel\", 0\nB, \"\", \"Œuvre\", 0\n")
run(${FONTGEN} 1 "^fontgen: locales/DE/a.txt:2: the text id \"B\" holds 'Œ' \\(U\\+0152\\)")

file(SHA256 ${SCRATCH}/work/locgen/locales_DE.cpp de_after)
file(SHA256 ${SCRATCH}/disc/config/Font/Font_Lucida.cfgb font_after)
if(NOT de_before STREQUAL de_after OR NOT font_before STREQUAL font_after)
  message(FATAL_ERROR "a stopped tool changed what an earlier run wrote")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "locgen and fontgen: good sources written, bad ones refused with their file and line")
