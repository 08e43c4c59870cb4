# picgen: the sprite atlases and the pictures (zu_picgen.h). The drawing
# (zu_picdraw) is its own library: the back end's sample strap pictures
# (zu_platformdata) are drawn by it too.
add_library(zu_picdraw STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_picdraw.cpp)
target_include_directories(zu_picdraw PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zu_picdraw PUBLIC zu_engine)

add_library(zu_picgen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_picgen.cpp)
target_include_directories(zu_picgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zu_picgen PUBLIC zu_picdraw zu_disctool)

zu_add_disctool(picgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(picgen PRIVATE zu_picgen)

file(GLOB_RECURSE picgen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/sprites/* ${ZU_DATA_DIR}/pictures/*)
zu_disc_step(picgen SOURCES ${picgen_sources})
