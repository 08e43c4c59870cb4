# locgen: the localisation tables from data/locales, packed and compiled into
# the program as arrays (library kestrune_locales, which the game links). The
# source reader and the table writer are a library (zu_locgen) for fontgen's
# coverage check, the tests and the fuzz target.
add_library(zu_locgen STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_locgen.cpp)
target_include_directories(zu_locgen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zu_locgen PUBLIC zu_disctool)

zu_add_disctool(locgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(locgen PRIVATE zu_locgen)

file(GLOB_RECURSE locgen_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/locales/*)
set(locgen_arrays locales_FR locales_EN locales_DE locales_ES locales_IT locales_DA locales_NL locales_NO
                  locales_PT locales_SW locales_FN)
set(locgen_outputs)
foreach(array IN LISTS locgen_arrays)
  list(APPEND locgen_outputs ${ZU_DISC_WORK}/locgen/${array}.cpp)
endforeach()
zu_disc_step(locgen SOURCES ${locgen_sources} OUTPUTS ${locgen_outputs})

add_library(kestrune_locales STATIC ${locgen_outputs})
target_include_directories(kestrune_locales PUBLIC ${CMAKE_CURRENT_LIST_DIR})
