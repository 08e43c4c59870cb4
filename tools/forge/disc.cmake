# The forge's game data (tools/forge/game): the models of the entity files,
# the animations, the camera flights and the levels. The builders are a
# library of their own, so that the disc's tests can build what the step
# writes.
add_library(zu_forgegamelib STATIC ${CMAKE_CURRENT_LIST_DIR}/game/zu_forgegame.cpp
            ${CMAKE_CURRENT_LIST_DIR}/game/zu_forgegame_levels.cpp)
target_include_directories(zu_forgegamelib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/game)
target_link_libraries(zu_forgegamelib PUBLIC zu_forge zu_disctool)

zu_add_disctool(zu_forgegame ${CMAKE_CURRENT_LIST_DIR}/game/main.cpp)
target_link_libraries(zu_forgegame PRIVATE zu_forgegamelib)
# The program is named like its step (its usage and its list say "forge").
set_target_properties(zu_forgegame PROPERTIES OUTPUT_NAME forge)

# The entity files name the models (their Name and Model keys); the
# catalogues hand over the animations they need, once their step runs; the
# levels' rooms are scene scripts.
file(GLOB forge_entities CONFIGURE_DEPENDS ${ZU_DATA_DIR}/cfg/config/Workout/Coach*.cfgs
     ${ZU_DATA_DIR}/cfg/config/Workout/Trainee*.cfgs ${ZU_DATA_DIR}/cfg/config/Workout/Haltere*.cfgs
     ${ZU_DATA_DIR}/cfg/config/Workout/Starter.cfgs ${ZU_DATA_DIR}/cfg/config/Menu/Coach.cfgs
     ${ZU_DATA_DIR}/cfg/config/Menu/Trainee*.cfgs ${ZU_DATA_DIR}/scenes/*.axa)
set(forge_after)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../catgen/disc.cmake)
  list(APPEND forge_after catgen)
endif()
zu_disc_step(forge PROGRAM zu_forgegame SOURCES ${forge_entities} AFTER ${forge_after})
