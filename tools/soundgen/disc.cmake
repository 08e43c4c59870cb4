# soundgen: every named sound and each level's sound list (zu_soundgen.h). The
# builders are a library for the tests; the encoder is taken as an archive
# alone (its host calls resolve in the engine, as for zu_mediagen).
add_library(zu_soundgen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_soundgen.cpp)
target_include_directories(zu_soundgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(zu_soundgen PUBLIC $<TARGET_PROPERTY:zu_enginefloors,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(zu_soundgen PUBLIC $<TARGET_PROPERTY:zu_adpcmenc,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(zu_soundgen PUBLIC $<TARGET_FILE:zu_adpcmenc>)
add_dependencies(zu_soundgen zu_adpcmenc)
zu_add_disctool(soundgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(soundgen PRIVATE zu_soundgen)
find_package(Threads REQUIRED)
target_link_libraries(soundgen PRIVATE Threads::Threads)
file(GLOB_RECURSE soundgen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/sounds/*)
zu_disc_step(soundgen SOURCES ${soundgen_sources} AFTER catgen)
