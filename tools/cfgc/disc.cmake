# cfgc: the key files (.cfgb) from the nested sources under data/cfg and the
# ones earlier tools leave in <work>/cfg. The parser and the flattening are a
# library (zu_cfgc) for the tests and the fuzz target.
add_library(zu_cfgc STATIC ${CMAKE_CURRENT_LIST_DIR}/zu_cfgc.cpp)
target_include_directories(zu_cfgc PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zu_cfgc PUBLIC zu_disctool)

zu_add_disctool(cfgc ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(cfgc PRIVATE zu_cfgc)

file(GLOB_RECURSE cfgc_sources CONFIGURE_DEPENDS ${ZU_DATA_DIR}/cfg/*)
set(cfgc_after)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../catgen/disc.cmake)
  set(cfgc_after catgen)
endif()
zu_disc_step(cfgc SOURCES ${cfgc_sources} AFTER ${cfgc_after})
