# Compiler settings of the two builds: native (sanitized, for tests) and win32 (the shipped programs).
if(WIN32)
  add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501 UNICODE _UNICODE)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  # No runtime DLLs beside the programs: libgcc, libstdc++ and winpthread are linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  option(GS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(GS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()
