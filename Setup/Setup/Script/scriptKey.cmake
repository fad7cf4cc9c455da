# The script key: SETUP_SCRIPT_PUBLIC_KEY names the 148-byte public-key blob built into the setup
# program. Without it, a development key pair is made once in <build>/scriptKey with openssl.
# Sets SETUP_SCRIPT_KEY_BLOB (the blob used), SETUP_SCRIPT_DEVELOPMENT_KEY (whether it is the
# development key) and the global property SETUP_SCRIPT_SIGNING_KEY (the private key in PEM that
# matches it, empty when unknown) for the tests that sign scripts.
set(SETUP_SCRIPT_PUBLIC_KEY "" CACHE FILEPATH
  "Public-key blob (MSBLOB, 148 bytes) that installation scripts must be signed for; empty: a development key")
set(SETUP_SCRIPT_PRIVATE_KEY "" CACHE FILEPATH
  "Private key (PEM) matching SETUP_SCRIPT_PUBLIC_KEY, for the tests that sign scripts (optional)")

if(SETUP_SCRIPT_PUBLIC_KEY)
  set(SETUP_SCRIPT_KEY_BLOB ${SETUP_SCRIPT_PUBLIC_KEY})
  set(SETUP_SCRIPT_DEVELOPMENT_KEY OFF)
  set(signingKey ${SETUP_SCRIPT_PRIVATE_KEY})
  # The text makepackage.py and the log read: which key the program checks scripts with.
  set(keyOrigin "Script key: the publisher's key (SETUP_SCRIPT_PUBLIC_KEY)")
else()
  set(SETUP_SCRIPT_DEVELOPMENT_KEY ON)
  set(keyOrigin "Script key: the development key of one build, not for a release")
  set(keyDir ${PROJECT_BINARY_DIR}/scriptKey)
  set(signingKey ${keyDir}/scriptKey.pem)
  set(SETUP_SCRIPT_KEY_BLOB ${keyDir}/scriptKey.blob)
  if(NOT EXISTS ${SETUP_SCRIPT_KEY_BLOB})
    find_program(GS_OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY ${keyDir})
    execute_process(COMMAND ${GS_OPENSSL} genrsa -out ${signingKey} 1024
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(rc EQUAL 0)
      execute_process(COMMAND ${GS_OPENSSL} rsa -in ${signingKey} -pubout -outform MSBLOB -out ${SETUP_SCRIPT_KEY_BLOB}
        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    endif()
    if(NOT rc EQUAL 0)
      file(REMOVE ${signingKey} ${SETUP_SCRIPT_KEY_BLOB})
      message(FATAL_ERROR "openssl could not make the development script key: ${err}")
    endif()
  endif()
endif()
set_property(GLOBAL PROPERTY SETUP_SCRIPT_SIGNING_KEY "${signingKey}")

file(READ ${SETUP_SCRIPT_KEY_BLOB} keyHex HEX)
string(LENGTH "${keyHex}" keyHexLength)
if(NOT keyHexLength EQUAL 296)
  math(EXPR keyBytes "${keyHexLength} / 2")
  message(FATAL_ERROR "${SETUP_SCRIPT_KEY_BLOB}: ${keyBytes} bytes; a script key blob has 148 (RSA 1024 bits)")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," keyBytes "${keyHex}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/scriptPublicKey.cpp
  CONTENT "// Made by the build from @SETUP_SCRIPT_KEY_BLOB@.\n#include \"Setup/Setup/Script/scriptPublicKey.hpp\"\n\nconst unsigned char ScriptPublicKey[ScriptPublicKeySize] = {@keyBytes@};\nconst char ScriptKeyOrigin[] = \"@keyOrigin@\";\n"
  @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SETUP_SCRIPT_KEY_BLOB})
