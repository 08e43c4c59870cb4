# The dance's road end to end, as the main job plays it (run by CTest):
#   cmake -DGAME=<program> -DQVTRACE=<qvtrace> -DDISC=<the game's disc> -DROAD=<game/dance.input>
#         -DPLAYERS=<1 or 2> [-DSEED=<n>] -DSCRATCH=<folder> -P kestrune_game_dance.cmake
# One run over an empty flash root, on 16 ms frames of the virtual clock:
# the main menu's dance choice, the first choreography, the next arrow, two
# players, the next arrow; the dance in the Dance room; A on the results
# back to the menu, which saves; the timeline's quit: an empty leak report,
# exit code 0.
#
# With PLAYERS 2 (the road as it is): remote 0 replays the mimic of the
# coach that the road's recording logged, remote 1 stays still. Each of the
# three passes of eight moves rates player 1 perfect (2000 points a move,
# combos up to 4, gauges 12.5 a move) and player 2 bad; the results give
# player 1 48000 points, trophy 4, grade S, the calories of three full
# gauges, and player 2 nothing; the save after the dance is the one before
# (a dance writes nothing into the profiles). The coach log of this run,
# turned into its mimic, is the trace the road replays: the replay samples
# the coach at the same times, with the same values, as the recording.
#
# With PLAYERS 1: the same road with remote 1 never connected, so that the
# choreography screen's two-player choice cannot be taken and one player
# dances; the guest beside the trainee is rated by chance from the set-up
# seed (SEED): its moves, checked line by line, follow the rules of a rated
# player (points, combos, gauges, counts), and the seed's draw gives it
# perfect, OK and bad moves.
foreach(var GAME QVTRACE DISC ROAD PLAYERS SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/flash ${SCRATCH}/road)

# The timeline and its trace side by side (a trace is read from the
# timeline's folder); with one player, without the second remote.
get_filename_component(folder ${ROAD} DIRECTORY)
file(STRINGS ${ROAD} lines)
set(timeline)
set(trace)
foreach(line IN LISTS lines)
  if(line MATCHES "^t0 accel 0 trace ([^ ]+)$")
    set(trace ${CMAKE_MATCH_1})
  endif()
  if(PLAYERS EQUAL 1 AND line MATCHES "^f[0-9]+ connect 1$")
    continue()
  endif()
  string(APPEND timeline "${line}\n")
endforeach()
if(NOT trace)
  message(FATAL_ERROR "${ROAD} gives remote 0 no trace")
endif()
file(WRITE ${SCRATCH}/road/dance.input "${timeline}")
configure_file(${folder}/${trace} ${SCRATCH}/road/${trace} COPYONLY)

set(options)
if(DEFINED SEED)
  set(options --seed=${SEED})
endif()
execute_process(COMMAND ${GAME} --disc-root=${DISC} --work-root=${SCRATCH}/work --flash-root=${SCRATCH}/flash
                        --clock=virtual --frame-ms=16 --input=${SCRATCH}/road/dance.input ${options}
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(output "${stdout}${stderr}")
# Kept when a check fails (the scratch folder goes once all pass).
file(WRITE ${SCRATCH}/output.txt "${output}")
# The leak report first: it says what is wrong even when the run failed after it.
if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
  string(FIND "${output}" "Memory block still allocated found:" at)
  string(SUBSTRING "${output}" ${at} 6000 report)
  message(FATAL_ERROR "the stop found ${CMAKE_MATCH_1} block(s) still allocated (exit code ${code}); "
                      "the report begins:\n${report}")
endif()
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, expected 0\nstdout: ${stdout}\nstderr: ${stderr}")
endif()

# The road: the menu, the dance and its results, the menu again (the save
# found then), a picture of each state entered.
set(road "kestrune game: road/01-menu-menumemory \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-choosechorescreen \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-dance-[a-z]+ \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-dance-results \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-menumemory \\(frame [0-9]+\\)[^\n]*\n")
string(CONCAT road ${road})
if(NOT output MATCHES "${road}" OR output MATCHES "road/[0-9]+-workout-")
  message(FATAL_ERROR "the road is not menu, dance, menu\n${output}")
endif()

# The moves, each checked against the rules of its ratings: player 1
# always perfect; player 2 bad throughout with two players, drawn with one.
# (A list item ends at a semicolon: the players' halves are joined by "|".)
string(REPLACE ";" "|" text "${output}")
string(REGEX MATCHALL "kestrune game: dance: move [^\n]*" moves "${text}")
list(LENGTH moves count)
if(NOT count EQUAL 24)
  message(FATAL_ERROR "${count} move(s) checked, expected 24 (three passes of eight)\n${output}")
endif()
# Gauges in half units (12.5 a perfect move, 9.5 an OK one), as printed.
function(gauge_text halves out)
  math(EXPR whole "${halves} / 2")
  math(EXPR half "${halves} % 2")
  if(half)
    set(${out} "${whole}.5" PARENT_SCOPE)
  else()
    set(${out} "${whole}.0" PARENT_SCOPE)
  endif()
endfunction()
set(points1 0)
set(combo1 0)
set(points2 0)
set(combo2 0)
set(gauge2 0)
set(perfect2 0)
set(ok2 0)
set(bad2 0)
set(m 0)
foreach(line IN LISTS moves)
  math(EXPR m "${m} + 1")
  math(EXPR pass "(${m} - 1) / 8 + 1")
  math(EXPR id "(${m} - 1) % 8 + 1")
  if(id EQUAL 1)
    set(gauge2 0)
  endif()
  math(EXPR points1 "${points1} + 2000")
  if(combo1 LESS 4)
    math(EXPR combo1 "${combo1} + 1")
  endif()
  math(EXPR halves1 "${id} * 25")
  gauge_text(${halves1} gauge1)
  if(NOT line MATCHES "player 2 (perfect|OK|bad), ")
    message(FATAL_ERROR "move ${m}: no rating of player 2: ${line}")
  endif()
  set(rating2 ${CMAKE_MATCH_1})
  if(PLAYERS EQUAL 2 AND NOT rating2 STREQUAL "bad")
    message(FATAL_ERROR "move ${m}: player 2's still remote rated ${rating2}: ${line}")
  endif()
  if(rating2 STREQUAL "perfect")
    math(EXPR perfect2 "${perfect2} + 1")
    math(EXPR points2 "${points2} + 2000")
    if(combo2 LESS 4)
      math(EXPR combo2 "${combo2} + 1")
    endif()
    math(EXPR gauge2 "${gauge2} + 25")
  elseif(rating2 STREQUAL "OK")
    math(EXPR ok2 "${ok2} + 1")
    math(EXPR points2 "${points2} + 1000")
    math(EXPR gauge2 "${gauge2} + 19")
  else()
    math(EXPR bad2 "${bad2} + 1")
    if(combo2 GREATER 0)
      math(EXPR combo2 "${combo2} - 1")
    endif()
  endif()
  gauge_text(${gauge2} gauge2text)
  set(expected "kestrune game: dance: move ${m} (id ${id}, pass ${pass}): player 1 perfect, ${points1} points, "
               "combo ${combo1}, gauge ${gauge1}| player 2 ${rating2}, ${points2} points, combo ${combo2}, "
               "gauge ${gauge2text}")
  string(CONCAT expected ${expected})
  if(NOT line MATCHES "^(.*) \\(frame [0-9]+\\)$" OR NOT CMAKE_MATCH_1 STREQUAL expected)
    message(FATAL_ERROR "move ${m}:\n  ${line}\nexpected (player 1 perfect, player 2 ${rating2}):\n  ${expected}")
  endif()
endforeach()
if(PLAYERS EQUAL 1 AND (perfect2 EQUAL 0 OR ok2 EQUAL 0 OR bad2 EQUAL 0))
  message(FATAL_ERROR "the guest drew ${perfect2} perfect, ${ok2} OK and ${bad2} bad move(s) from seed ${SEED}; "
                      "the seed is meant to give all three")
endif()

# The results: player 1's three full gauges are worth 15.00 Cal (a female
# trainee), its 48000 points the top grade and trophy 4; player 2's points
# and counts are those of its moves.
if(NOT output MATCHES "kestrune game: dance: results: time [0-9]+:[0-5][0-9], 24 moves; player 1 48000 points, 24 perfect, 0 OK, 15\\.00 Cal, trophy Trophee4, grade BigS EmptyField; player 2 ([0-9]+) points, ([0-9]+) perfect, ([0-9]+) OK, ([0-9.]+) Cal, trophy ([A-Za-z0-9]+), grade ([A-Za-z]+) ([A-Za-z]+) \\(frame [0-9]+\\)\n")
  message(FATAL_ERROR "the results are not the expected ones\n${output}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL points2 OR NOT CMAKE_MATCH_2 EQUAL perfect2 OR NOT CMAKE_MATCH_3 EQUAL ok2)
  message(FATAL_ERROR "player 2's results (${CMAKE_MATCH_1} points, ${CMAKE_MATCH_2} perfect, ${CMAKE_MATCH_3} OK) "
                      "are not its moves' (${points2}, ${perfect2}, ${ok2})")
endif()
if(PLAYERS EQUAL 2 AND NOT "${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6} ${CMAKE_MATCH_7}"
                           STREQUAL "0.00 BlankSprite BigD EmptyField")
  message(FATAL_ERROR "player 2's still remote: ${CMAKE_MATCH_4} Cal, trophy ${CMAKE_MATCH_5}, grade "
                      "${CMAKE_MATCH_6} ${CMAKE_MATCH_7}; expected 0.00 Cal, no trophy, grade D")
endif()

# A on the results went back to the menu, which saved the profiles as they
# were before the dance.
if(NOT output MATCHES "kestrune game: dance: save velvra2\\.sav, 49004 bytes, CRC-32 ([0-9a-f]+) \\(before the dance ([0-9a-f]+)\\)")
  message(FATAL_ERROR "no save line after the dance\n${output}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the dance changed the save: CRC-32 ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2} before it")
endif()

# The coach sampled at the recording's times: this run's coach log, turned
# into its mimic, is the trace remote 0 replayed.
execute_process(COMMAND ${QVTRACE} --form=mimic ${SCRATCH}/work/qvcoach.csv ${SCRATCH}/mimic.csv
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "qvtrace on this run's coach log: exit code ${code}\n${out}${err}")
endif()
file(READ ${SCRATCH}/mimic.csv mimic)
file(READ ${folder}/${trace} recorded)
if(NOT mimic STREQUAL recorded)
  file(STRINGS ${SCRATCH}/mimic.csv a)
  file(STRINGS ${folder}/${trace} b)
  list(LENGTH a na)
  list(LENGTH b nb)
  set(i 0)
  foreach(row IN LISTS a)
    if(i GREATER_EQUAL nb)
      break()
    endif()
    list(GET b ${i} other)
    set(mine "${row}")
    if(NOT row STREQUAL other)
      break()
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  math(EXPR line "${i} + 1")
  message(FATAL_ERROR "the coach was not sampled as in the recording: the mimic of this run's coach log has "
                      "${na} lines, ${trace} ${nb}; they part at line ${line}:\n  ${mine}\n  ${other}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
