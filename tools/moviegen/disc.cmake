# moviegen: the start-up movies the movie list names, with their sounds.
add_library(zu_moviegen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_moviegen.cpp)
target_include_directories(zu_moviegen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zu_moviegen PUBLIC zu_cfgc zu_adpcmenc)

zu_add_disctool(moviegen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(moviegen PRIVATE zu_moviegen)

file(GLOB_RECURSE moviegen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/movies/*)
zu_disc_step(moviegen SOURCES ${moviegen_sources} ${ZU_DATA_DIR}/cfg/config/Movies.cfgs AFTER cfgc)
