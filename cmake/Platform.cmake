# Compiler settings of the two builds: native (sanitized, for tests) and win32 (the shipped programs).
if(WIN32)
  add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 UNICODE _UNICODE)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  # Sources are named relative to the checkout (__FILE__ in checks, debug information): no
  # builder's path on a publisher's disc, and the same bytes from a checkout at any path.
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>)
  # No runtime DLLs beside the programs: libgcc, libstdc++ and winpthread are linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # No link time in the PE header (nor, through it, in the debug file whose CRC the stripped
  # program carries): two builds of one commit and one script key give the same bytes.
  add_link_options(-Wl,--no-insert-timestamp)
else()
  option(GS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
  # The fuzz targets (tests/fuzz): clang's libFuzzer with both sanitizers; every library is
  # built with the fuzzer's coverage so that it guides the search (preset fuzz).
  option(GS_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(GS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(GS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "GS_FUZZ needs clang (cmake --preset fuzz)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# TestOnly: the build type of the win64 preset, whose x86-64 programs exist only to run the
# Windows tests under Wine where the kernel cannot execute 32-bit code. No optimisation and no
# debug information: the quickest to compile and link; the shipped win32 programs keep
# RelWithDebInfo.
foreach(kind C CXX RC)
  set(CMAKE_${kind}_FLAGS_TESTONLY "" CACHE STRING "Flags of the TestOnly build type (${kind})")
endforeach()
foreach(kind EXE SHARED MODULE STATIC)
  set(CMAKE_${kind}_LINKER_FLAGS_TESTONLY "" CACHE STRING "Linker flags of the TestOnly build type (${kind})")
endforeach()
