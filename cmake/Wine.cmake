# The Windows tests run under Wine in a private prefix under the build folder. A setup
# fixture prepares the prefix and starts the persistent server once; a clean-up fixture stops it.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(GS_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GS_WINEARCH win64)
  else()
    set(GS_WINEARCH win32)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${GS_WINEPREFIX} ${GS_WINEARCH})
  add_test(NAME wine_prefix_start
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix start ${GS_WINEPREFIX} ${GS_WINEARCH})
  add_test(NAME wine_prefix_stop
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix stop ${GS_WINEPREFIX} ${GS_WINEARCH})
  set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# The time limit only catches a hang (every driven program has uidriver's own as well): under
# Wine a test takes three to five times as long on a machine that builds beside it.
function(gs_test_properties test)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
  else()
    set_tests_properties(${test} PROPERTIES TIMEOUT 300
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
endfunction()

# gs_shares_prefix_state(<test>...): the tests write the shared prefix's registry or drive C,
# if only for a moment, or compare them with a snapshot taken before: none of them runs beside
# another, so that a snapshot sees no one else's keys and files.
function(gs_shares_prefix_state)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    foreach(test IN LISTS ARGN)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK WinePrefixState)
    endforeach()
  endif()
endfunction()
