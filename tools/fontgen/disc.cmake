# fontgen: the game's three fonts (textures, texture cache files,
# descriptions, every level's font list) and the loading screen's font as
# the program's arrays (library kestrune_fonts, which the game links). The
# drawing, the keys and the coverage check are a library (zu_fontgen) for the
# tests. It reads data/locales for the check, after locgen.
add_library(zu_fontgen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_fontgen.cpp ${CMAKE_CURRENT_LIST_DIR}/../packbuilder/zu_packglyphs.cpp)
target_include_directories(zu_fontgen PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../packbuilder)
target_link_libraries(zu_fontgen PUBLIC zu_locgen)

zu_add_disctool(fontgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(fontgen PRIVATE zu_fontgen)

zu_disc_step(fontgen SOURCES ${locgen_sources} AFTER locgen OUTPUTS ${ZU_DISC_WORK}/fontgen/kestrune_fonts.cpp)

add_library(kestrune_fonts STATIC ${ZU_DISC_WORK}/fontgen/kestrune_fonts.cpp)
target_include_directories(kestrune_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
