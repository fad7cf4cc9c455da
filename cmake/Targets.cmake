# Helpers that keep the per-folder CMakeLists short.
#
# Source files named *Win32.cpp build only for Windows, *Posix.cpp only natively: that is how a
# library keeps its operating-system calls behind a portable header.

function(gs_platform_filter out)
  set(kept)
  foreach(f IN LISTS ARGN)
    if(WIN32 AND f MATCHES "Posix\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND f MATCHES "Win32\\.cpp$")
      continue()
    endif()
    list(APPEND kept ${f})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# gs_library(<target> SOURCES ... [DEPS ...])
function(gs_library target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  gs_platform_filter(srcs ${A_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS})
endfunction()

# gs_test(<target> SOURCES ... [DEPS ...]): one GoogleTest program, registered as one CTest test
# (each start of a Windows program under Wine costs time, so the cases are not split).
# Each of its tests runs in a scratch folder of its own under the program's, <target>.work in the
# build folder, wherever the program is started (tests/support/testFolder.cpp);
# GS_TEST_SOURCE_DIR, GS_TEST_BINARY_DIR, GS_TEST_WORK_DIR and GS_TOOLS_DIR (the built helper
# programs) are compiled in.
function(gs_test target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  gs_platform_filter(srcs ${A_SOURCES})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.work)
  add_executable(${target} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/testFolder.cpp)
  target_link_libraries(${target} PRIVATE ${A_DEPS} dep::gtest)
  target_compile_definitions(${target} PRIVATE
    GS_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    GS_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    GS_TEST_WORK_DIR="${work}"
    GS_TOOLS_DIR="${PROJECT_BINARY_DIR}/tools")
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${work})
  gs_test_properties(${target})
endfunction()

# gs_shipped_program(<target>): a program a publisher puts on every disc or in every install
# folder. It is stripped after its link; its debug information stays beside it in
# <program>.exe.debug, which the program names (.gnu_debuglink) for a debugger.
function(gs_shipped_program target)
  # objcopy writes the time of its run into the PE header unless SOURCE_DATE_EPOCH names
  # another: with 0, as the link writes (--no-insert-timestamp), no build time is in either file.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
      $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Stripping ${target}, its debug information kept beside it"
    VERBATIM)
endfunction()

# gs_tool(<target> SOURCES ... [DEPS ...]): a command-line program under tools/.
function(gs_tool target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  gs_platform_filter(srcs ${A_SOURCES})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()
