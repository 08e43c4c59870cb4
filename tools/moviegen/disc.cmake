# moviegen: the start-up movies the movie list names, with their sounds.
add_library(zu_moviegen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_moviegen.cpp)
target_include_directories(zu_moviegen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The encoder's archive alone: its host calls resolve in the engine the
# programs link (linking zu_host again would put the host in twice).
target_include_directories(zu_moviegen PUBLIC $<TARGET_PROPERTY:zu_adpcmenc,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(zu_moviegen PUBLIC zu_cfgc $<TARGET_FILE:zu_adpcmenc>)
add_dependencies(zu_moviegen zu_adpcmenc)

zu_add_disctool(moviegen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(moviegen PRIVATE zu_moviegen)

file(GLOB_RECURSE moviegen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/movies/*)
zu_disc_step(moviegen SOURCES ${moviegen_sources} ${ZU_DATA_DIR}/cfg/config/Movies.cfgs AFTER cfgc)
