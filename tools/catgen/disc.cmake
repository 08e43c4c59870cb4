# catgen: the catalogues from data/catalogue/catalogue.cat (zu_catgen.h). The
# table's reader and writers are a library for the tests.
add_library(zu_catgen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_catgen.cpp)
target_include_directories(zu_catgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
zu_add_disctool(catgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(catgen PRIVATE zu_catgen)
file(GLOB_RECURSE catgen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/catalogue/*)
# What catgen hands on lies in the work folder, not on the disc: the steps
# after it (cfgc, soundgen, the forge) depend on these files.
zu_disc_step(catgen SOURCES ${catgen_sources}
             OUTPUTS ${ZU_DISC_WORK}/cfg/config/Exercises/Exercises.cfgs
                     ${ZU_DISC_WORK}/cfg/config/Exercises/AdvisedExercisesList.cfgs
                     ${ZU_DISC_WORK}/cfg/config/Music/Music.cfgs
                     ${ZU_DISC_WORK}/cfg/config/Workout/DanseChore.cfgs
                     ${ZU_DISC_WORK}/catalogue/animations.txt
                     ${ZU_DISC_WORK}/catalogue/sounds.txt
                     ${ZU_DISC_WORK}/catalogue/rooms.txt)
