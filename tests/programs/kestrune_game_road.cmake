# The game's road end to end, as the main job plays it (run by CTest):
#   cmake -DGAME=<program> -DDISC=<the game's disc> -DROAD=<timeline> -DSCRATCH=<folder>
#         -P kestrune_game_road.cmake
# Twice over one empty flash root, on 16 ms frames of the virtual clock. The
# first run skips the start-up screens with A, plays the movies, shows the
# loading screen; the menu's save screen loads (a fresh save is written),
# the title takes A, the profile choice's first card makes "ANNA" through
# the profile screens (saved), the profile manager makes the custom session
# "LEGS" (saved), the main menu's first choice leads to ANNA's first advice,
# whose Next shows the session choice: the custom session, the list (on
# LEGS), Next, room 3, the music room's track 2 and its launch. The
# workout's intro plays its phases in order before the run counts down,
# scores the first exercise (the remote plays the coach's own movements
# back) and shows its description; B and the pause menu's second button
# leave for the menu, which saves again, and the timeline's quit ends the
# loop: the shut-down, an empty leak report, exit code 0, the save of 49,004
# bytes and a picture of each mini game. The second run finds the save:
# nothing is written before the workout.
foreach(var GAME DISC ROAD SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/flash)

function(run_road label)
  execute_process(COMMAND ${GAME} --disc-root=${DISC} --work-root=${SCRATCH}/work --flash-root=${SCRATCH}/flash
                          --clock=virtual --frame-ms=16 --input=${ROAD}
                  WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE code OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(output "${stdout}${stderr}")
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

run_road("first run")
# The mini games in order, each with its picture; the first menu's first
# frame comes before its load (slot 0 free), the workout's after ANNA and
# LEGS were saved (ANNA in slot 0).
set(road "kestrune game: road/1-menu \\(frame [0-9]+\\): profile slot 0 free, 0 flash write\\(s\\) so far\n"
         ".*kestrune game: road/2-workout \\(frame [0-9]+\\): profile slot 0 \"ANNA\", [1-9][0-9]* flash write\\(s\\) so far\n"
         ".*kestrune game: road/3-menu \\(frame [0-9]+\\): profile slot 0 \"ANNA\"[^\n]*\n")
string(CONCAT road ${road})
if(NOT output MATCHES "${road}")
  message(FATAL_ERROR "first run: the road is not the expected one\n${output}")
endif()
# The intro's phases in order, with their game times: the recommendation
# from the first frame, the flight after at least its 6.0 s, then the
# welcome, the starting pose and the run.
set(intro "kestrune game: intro recommendation at 0\\.016 s[^\n]*\n"
          ".*kestrune game: intro flight at ([6-9]|1[0-9])\\.[0-9]+ s[^\n]*\n"
          ".*kestrune game: intro welcome at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: intro get ready at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: intro run at [0-9.]+ s[^\n]*\n"
          ".*kestrune game: road/3-menu")
string(CONCAT intro ${intro})
if(NOT output MATCHES "${intro}")
  message(FATAL_ERROR "first run: the intro's phases are not the expected ones\n${output}")
endif()
# The run: the first exercise scored as the coach moves (remote 0 plays the
# mimic of the coach's log back), its description, the pause menu's way back
# to the menu before the menu again.
set(run "kestrune game: run: score 1\\.5000 \\(exercise 1[^\n]*\n"
        ".*kestrune game: run: tip [A-Z_0-9]+ \\(type 0\\)[^\n]*\n"
        ".*kestrune game: run: pause: back to the menu[^\n]*\n"
        ".*kestrune game: road/3-menu")
string(CONCAT run ${run})
if(NOT output MATCHES "${run}")
  message(FATAL_ERROR "first run: the exercise run's notes are not the expected ones\n${output}")
endif()
if(output MATCHES "road/4-")
  message(FATAL_ERROR "first run: a fourth mini game ran after the quit\n${output}")
endif()
foreach(picture 1-menu 2-workout 3-menu)
  if(NOT EXISTS ${SCRATCH}/work/road/${picture}.png)
    message(FATAL_ERROR "first run: the picture road/${picture}.png was not written")
  endif()
endforeach()
file(GLOB_RECURSE saves ${SCRATCH}/flash/*velvra2.sav)
list(LENGTH saves count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "first run: ${count} save file(s) in the flash root: ${saves}")
endif()
file(SIZE ${saves} size)
if(NOT size EQUAL 49004)
  message(FATAL_ERROR "first run: the save holds ${size} bytes, expected 49004")
endif()

run_road("second run")
# The first menu loads the save it finds (ANNA): nothing is written before
# the workout.
if(NOT output MATCHES "kestrune game: road/2-workout \\(frame [0-9]+\\): profile slot 0 \"ANNA\", 0 flash write\\(s\\) so far\n")
  message(FATAL_ERROR "second run: the menu wrote before the workout\n${output}")
endif()
file(SIZE ${saves} size)
if(NOT size EQUAL 49004)
  message(FATAL_ERROR "second run: the save holds ${size} bytes, expected 49004")
endif()
file(REMOVE_RECURSE ${SCRATCH})
