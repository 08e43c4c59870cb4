# datacheck: every name of the reference tables and of the data's chains,
# resolved through the archive (zu_datacheck.h). Its code is a library the
# tests link, with the game's reference tables (the framework's are in the
# framework's lowest floor, framework/base).
add_library(zu_datacheck STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_datacheck.cpp ${PROJECT_SOURCE_DIR}/game/QVDiscNames.cpp
            ${PROJECT_SOURCE_DIR}/game/QVDiscNames_Core.cpp ${PROJECT_SOURCE_DIR}/game/QVDiscNames_Workout.cpp
            ${PROJECT_SOURCE_DIR}/game/QVDiscNames_MenuA.cpp ${PROJECT_SOURCE_DIR}/game/QVDiscNames_MenuB.cpp)
target_include_directories(zu_datacheck PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/framework/base
                           ${PROJECT_SOURCE_DIR}/game)
target_link_libraries(zu_datacheck PUBLIC zu_disctool)
zu_add_disctool(datacheck ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(datacheck PRIVATE zu_datacheck)
# A name the disc lacks fails the build (run by hand, --report-only=1 lists
# what is missing and ends well).
zu_disc_step(datacheck AFTER discpack)
