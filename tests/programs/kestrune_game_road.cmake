# The game's road end to end, as the main job plays it (run by CTest):
#   cmake -DGAME=<program> -DQVSAVE=<qvsave> -DDISC=<the game's disc> -DROAD=<timeline>
#         -DSCRATCH=<folder> -P kestrune_game_road.cmake
# Twice over one empty flash root, on 16 ms frames of the virtual clock. The
# first run skips the start-up screens with A, plays the movies, shows the
# loading screen; the menu's save screen loads (a fresh save is written),
# the title takes A, the profile choice's first card makes "ANNA" through
# the profile screens (saved), the profile manager makes the custom session
# "LEGS" (saved), the main menu's first choice leads to ANNA's first advice,
# whose Next shows the session choice: the custom session, the list (on
# LEGS), Next, room 3, the music room's track 2 and its launch. The
# workout's intro plays its phases in order before the run counts down; the
# remote plays the coach's own movements back, so that every exercise
# scores full marks; the session ends on its results, which grade it and
# write today's record into ANNA's history; A leaves for the menu, which
# saves, and the profile manager's history marks today. The timeline's quit
# ends the loop: the shut-down, an empty leak report, exit code 0, the save
# of 49,004 bytes, a picture of each state entered and of the results. The
# save read back (qvsave) holds ANNA, LEGS and today's record as the results
# gave it.
#
# The second run replays the timeline up to the workout's first frame over
# the flash the first left (ANNA's card is no longer empty, her name is
# taken): the save is read, nothing is written before the workout, and the
# stop there is clean.
foreach(var GAME QVSAVE DISC ROAD SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/flash)

function(run_road label timeline)
  execute_process(COMMAND ${GAME} --disc-root=${DISC} --work-root=${SCRATCH}/work --flash-root=${SCRATCH}/flash
                          --clock=virtual --frame-ms=16 --input=${timeline}
                  WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(output "${stdout}${stderr}")
  # Kept when a check fails (the scratch folder goes once all pass).
  file(WRITE ${SCRATCH}/${label}.txt "${output}")
  # The leak report first: it says what is wrong even when the run failed after it.
  if(output MATCHES "Memory block still allocated found: ([1-9][0-9]*)")
    string(FIND "${output}" "Memory block still allocated found:" at)
    string(SUBSTRING "${output}" ${at} 6000 report)
    message(FATAL_ERROR "${label}: the stop found ${CMAKE_MATCH_1} block(s) still allocated (exit code ${code}); "
                        "the report begins:\n${report}")
  endif()
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${label}: exit code ${code}, expected 0\nstdout: ${stdout}\nstderr: ${stderr}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run_road("first-run" ${ROAD})
# A picture of each state entered, in the road's order (the states the
# checks name; others come between): the first menu's save screen before
# its load (slot 0 free), ANNA's creation and the list of her sessions, the
# workout once ANNA and LEGS were saved, its run and its results, the menu
# again with the history last.
set(road "kestrune game: road/01-menu-menumemory \\(frame [0-9]+\\): profile slot 0 free, 0 flash write\\(s\\) so far\n"
         ".*kestrune game: road/[0-9]+-menu-setnamescreen \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-summaryprofilescreen \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-exerciceslist \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-menuadvicescreen \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-sessionlist \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-menustatechooseroom \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-musicscreen \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-workout-[a-z]+ \\(frame ([0-9]+)\\): profile slot 0 \"ANNA\", [1-9][0-9]* flash write\\(s\\) so far\n"
         ".*kestrune game: road/[0-9]+-workout-results \\(frame [0-9]+\\)[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-menumemory \\(frame [0-9]+\\): profile slot 0 \"ANNA\"[^\n]*\n"
         ".*kestrune game: road/[0-9]+-menu-history[a-z]* \\(frame [0-9]+\\)[^\n]*\n")
string(CONCAT road ${road})
if(NOT output MATCHES "${road}")
  message(FATAL_ERROR "first run: the road is not the expected one\n${output}")
endif()
# Every picture announced was written.
string(REGEX MATCHALL "kestrune game: road/[0-9]+-[a-z0-9-]+ \\(frame" pictures "${output}")
list(LENGTH pictures count)
if(count LESS 20)
  message(FATAL_ERROR "first run: ${count} picture(s), expected one for each of the road's states\n${output}")
endif()
foreach(line IN LISTS pictures)
  string(REGEX REPLACE "kestrune game: (road/[0-9]+-[a-z0-9-]+) \\(frame" "\\1" picture "${line}")
  if(NOT EXISTS ${SCRATCH}/work/${picture}.png)
    message(FATAL_ERROR "first run: the picture ${picture}.png was not written")
  endif()
endforeach()
# The intro's phases in order, with their game times: the recommendation
# from the first frame, the flight after at least its 6.0 s, then the
# welcome, the starting pose and the run.
set(intro "kestrune game: intro recommendation at 0\\.016 s[^\n]*\n"
          ".*kestrune game: intro flight at ([6-9]|1[0-9])\\.[0-9]+ s[^\n]*\n"
          ".*kestrune game: intro welcome at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: intro get ready at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: intro run at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: road/[0-9]+-workout-results")
string(CONCAT intro ${intro})
if(NOT output MATCHES "${intro}")
  message(FATAL_ERROR "first run: the intro's phases are not the expected ones\n${output}")
endif()
# The run: each scoring full marks (the remote plays the mimic of the
# coach's log back), the first exercise's description, the grade and the
# history record written, before the results' picture.
string(REGEX MATCHALL "kestrune game: run: score [0-9.]+" scores "${output}")
list(LENGTH scores count)
if(count LESS 3)
  message(FATAL_ERROR "first run: ${count} scoring(s), expected one at the start and one for each exercise\n${output}")
endif()
foreach(score IN LISTS scores)
  if(NOT score STREQUAL "kestrune game: run: score 1.5000")
    message(FATAL_ERROR "first run: \"${score}\", expected full marks for every scoring\n${output}")
  endif()
endforeach()
set(run "kestrune game: run: tip [A-Z_0-9]+ \\(type 0\\)[^\n]*\n"
        ".*kestrune game: run: grade [0-9]+ \\([0-9]+ good of [0-9]+ evaluations\\): ([0-9]+) min, ([0-9]+) cal, "
        "classes ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)[^\n]*\n"
        ".*kestrune game: run: history written \\(group [0-9]+\\)[^\n]*\n"
        ".*kestrune game: road/[0-9]+-workout-results")
string(CONCAT run ${run})
if(NOT output MATCHES "${run}")
  message(FATAL_ERROR "first run: the exercise run's notes are not the expected ones\n${output}")
endif()
set(record "${CMAKE_MATCH_1} min, ${CMAKE_MATCH_2} cal, advised [0-9]+, classes ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} "
           "${CMAKE_MATCH_5} ${CMAKE_MATCH_6} ${CMAKE_MATCH_7}")
# The history: today's cell shows a workout done.
if(NOT output MATCHES "kestrune game: history \\(frame [0-9]+\\): today ([0-9]+-[0-9]+-[0-9]+), week [0-5] day [0-6], mark [12] CalHistory(Circle)?\n")
  message(FATAL_ERROR "first run: the history does not mark today\n${output}")
endif()
set(today ${CMAKE_MATCH_1})
file(GLOB_RECURSE saves ${SCRATCH}/flash/*velvra2.sav)
list(LENGTH saves count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "first run: ${count} save file(s) in the flash root: ${saves}")
endif()
file(SIZE ${saves} size)
if(NOT size EQUAL 49004)
  message(FATAL_ERROR "first run: the save holds ${size} bytes, expected 49004")
endif()
# The save read back as the game reads it: ANNA in slot 0, LEGS, and
# today's record as the results gave it, the only one.
execute_process(COMMAND ${QVSAVE} dump ${SCRATCH}/flash RESULT_VARIABLE code OUTPUT_VARIABLE dump ERROR_VARIABLE dump)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "qvsave dump: exit code ${code}\n${dump}")
endif()
set(slot "slot 0: in use\n  name \"ANNA\", [^\n]*\n"
         ".*  custom sessions 1\n    0: id [0-9]+, \"LEGS\", 2 exercises:[^\n]*\n"
         "  history: start [0-9]+, count 1\n    ${today} [0-9:]+: ${record}\n")
string(CONCAT slot ${slot})
if(NOT dump MATCHES "${slot}")
  message(FATAL_ERROR "first run: the save does not hold ANNA, LEGS and today's record (${today}: ${record})\n${dump}")
endif()

# The second run: the timeline up to the workout's first frame (the first
# run's), then the quit; the trace beside it.
string(REGEX MATCH "road/[0-9]+-workout-[a-z]+ \\(frame ([0-9]+)\\)" first "${output}")
math(EXPR cut "${CMAKE_MATCH_1} + 30")
get_filename_component(folder ${ROAD} DIRECTORY)
file(STRINGS ${ROAD} lines)
set(timeline)
foreach(line IN LISTS lines)
  if(line MATCHES "^f([0-9]+) " AND CMAKE_MATCH_1 GREATER_EQUAL cut)
    continue()
  endif()
  if(line MATCHES "^t0 accel 0 trace ([^ ]+)$")
    configure_file(${folder}/${CMAKE_MATCH_1} ${SCRATCH}/${CMAKE_MATCH_1} COPYONLY)
  endif()
  string(APPEND timeline "${line}\n")
endforeach()
file(WRITE ${SCRATCH}/second.input "${timeline}f${cut} quit\n")
run_road("second-run" ${SCRATCH}/second.input)
# The first menu loads the save it finds (ANNA): nothing is written before
# the workout.
if(NOT output MATCHES "kestrune game: road/[0-9]+-workout-[a-z]+ \\(frame [0-9]+\\): profile slot 0 \"ANNA\", 0 flash write\\(s\\) so far\n")
  message(FATAL_ERROR "second run: the menu wrote before the workout\n${output}")
endif()
file(SIZE ${saves} size)
if(NOT size EQUAL 49004)
  message(FATAL_ERROR "second run: the save holds ${size} bytes, expected 49004")
endif()
file(REMOVE_RECURSE ${SCRATCH})
