// The built-in English texts.
#include "Setup/Setup/Texts/builtInTexts.hpp"

#include "Es/Strings/asciiNoCase.hpp"

namespace
{
struct BuiltInText
{
  const char *key;
  const wchar_t *english;
};

const BuiltInText Texts[] = {
  {"SETUP_STR_FOLDER_NETWORK", L"%1 is a network path: install on a drive of this computer (C:\\Games\\...)."},
  {"SETUP_STR_FOLDER_NOT_ABSOLUTE", L"%1 is not a full path: begin it with its drive (C:\\Games\\...)."},
  {"SETUP_STR_FOLDER_BAD_CHAR", L"A folder name cannot hold the character %1."},
  {"SETUP_STR_FOLDER_TRAILING", L"The folder name \"%1\" ends with a space or a dot, which Windows does not keep."},
  {"SETUP_STR_FOLDER_RESERVED", L"%1 is a name Windows keeps for a device: choose another folder name."},
  {"SETUP_STR_FOLDER_TOO_LONG", L"The folder's path is too long for the game's files: at most %1 characters."},
  {"SETUP_STR_FOLDER_NO_DRIVE", L"The drive %1 does not exist."},
  {"SETUP_STR_FOLDER_SPACE_UNKNOWN", L"The free space of the drive %1 cannot be read."},
  {"SETUP_STR_PATH_TOO_LONG", L"The path is too long (more than %2 characters): %1"},
  {"SETUP_EXE_ERROR", L"The game %s is not installed."},
  {"SETUP_EXE_NO_VERSION", L"The version of %s cannot be read."},
  {"SETUP_VERSION_REQUIRED_TITLE", L"Version %s required"},
  {"SETUP_VERSION_REQUIRED_BODY", L"Install version %s of the game first."},
};
} // namespace

const wchar_t *BuiltInEnglishText(const char *key)
{
  for (const BuiltInText &text : Texts)
    if (AsciiEqualsNoCase(text.key, key)) return text.english;
  return nullptr;
}
