# Sources are gathered per folder so that a new module pair needs no CMake edit.
function(zu_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The AddressSanitizer options every test of the sanitizer build runs with
# (ZU_SANITIZER_OPTIONS, set in the top CMakeLists.txt): put before the
# caller's own ASAN_OPTIONS, so that those still have the last word. Applied
# to every test of the calling folder (tests/, fuzz/); the GoogleTest cases
# registered one by one take ZU_SANITIZER_TEST_PROPERTIES.
set(ZU_SANITIZER_TEST_PROPERTIES)
if(ZU_SANITIZER_OPTIONS)
  set(ZU_SANITIZER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_prepend:${ZU_SANITIZER_OPTIONS}:")
endif()
function(zu_sanitizer_test_options)
  if(NOT ZU_SANITIZER_OPTIONS)
    return()
  endif()
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "ASAN_OPTIONS=string_prepend:${ZU_SANITIZER_OPTIONS}:")
  endforeach()
endfunction()
