# The Windows tests run under Wine in private prefixes under the build folder. The GoogleTest
# programs run in the first, <build>/wineprefix; the end-to-end cases in prefixes of their own
# (tests/SetupE2E). For each prefix a setup fixture prepares it and starts its persistent server
# once; a clean-up fixture stops it.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(GS_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GS_WINEARCH win64)
  else()
    set(GS_WINEARCH win32)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${GS_WINEPREFIX} ${GS_WINEARCH})
endif()

# gs_wine_prefix(<fixture> <folder> <suffix>): the tests wine_prefix_start<suffix> and
# wine_prefix_stop<suffix>, the setup and clean-up of the fixture <fixture> for the prefix <folder>.
function(gs_wine_prefix fixture folder suffix)
  add_test(NAME wine_prefix_start${suffix}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix start ${folder} ${GS_WINEARCH})
  add_test(NAME wine_prefix_stop${suffix}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix stop ${folder} ${GS_WINEARCH})
  set_tests_properties(wine_prefix_start${suffix} PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(wine_prefix_stop${suffix} PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  gs_wine_prefix(wine ${GS_WINEPREFIX} "")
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

# gs_shares_prefix_state(<test>... [PREFIX <fixture>]): the tests write their prefix's registry
# or drive C, if only for a moment, or compare them with a snapshot taken before: none of them
# runs beside another test of the same prefix (the first, or the one of the fixture <fixture>),
# so that a snapshot sees no one else's keys and files.
function(gs_shares_prefix_state)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" PREFIX "")
  set(lock WinePrefixState)
  if(arg_PREFIX)
    set(lock WinePrefixState.${arg_PREFIX})
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    foreach(test IN LISTS arg_UNPARSED_ARGUMENTS)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${lock})
    endforeach()
  endif()
endfunction()
