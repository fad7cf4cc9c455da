// The built-in English texts: what the setup program shows for a key that no stringtable holds
// (a missing or partial setup.csv), never "!!! MISSING STRING".
#include "Setup/Setup/Texts/builtInTexts.hpp"

#include "Es/Strings/asciiNoCase.hpp"

namespace
{
// One entry of the table: a stringtable key and the English text that Localize returns for it when
// the tables have no text for that key.
struct BuiltInText
{
  // Matched by AsciiEqualsNoCase, so a key written in any ASCII case, such as
  // "setup_str_app_name", finds the entry of "SETUP_STR_APP_NAME". Every key here uses only A-Z,
  // 0-9 and "_", the chars ExpandMacros takes into a "$KEY", so a dialog's
  // "$SETUP_WIZARD_DIR_TITLE" reaches its entry too.
  const char *key;
  // Returned as it stands: Localize hands it back without DecodeEscapes or UTF-8 conversion, so
  // only the C++ literal's own escapes apply. It keeps the placeholders of the stringtable text of
  // the same key ("%0", "%1", "%2", "%s", "%.2f"), which callers fill in as they would the table's
  // text. The pointer refers to static storage and stays valid for the whole run.
  const wchar_t *english;
};

// Searched from the first entry to the last on each lookup, so the cost grows with its length; if
// a key were listed twice, only its earlier entry would ever be returned. An entry added here
// covers that key in every language whose table lacks it, since Localize asks this table only
// after FindLocalizedString gave no text.
const BuiltInText Texts[] = {
  {"SETUP_STR_FOLDER_NETWORK", L"%1 is a network path: install on a drive of this computer (C:\\Games\\...)."},
  {"SETUP_STR_FOLDER_DEVICE_PATH", L"%1 begins with \\\\?\\ or \\\\.\\: type the folder from its drive (C:\\Games\\...)."},
  {"SETUP_STR_FOLDER_NOT_ABSOLUTE", L"%1 is not a full path: begin it with its drive (C:\\Games\\...)."},
  {"SETUP_STR_FOLDER_BAD_CHAR", L"A folder name cannot hold the character %1."},
  {"SETUP_STR_FOLDER_DOTS", L"The folder name \"%1\" stands for another folder: type the path without \".\" or \"..\" (C:\\Games\\...)."},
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
  {"SETUP_STR_END_INTERERR", L"%0 was installed, but its last steps stopped on an internal error:"},
  {"SETUP_STR_BUSY_UNKNOWN", L"Another setup or removal of %0 is running. Start the setup program again when it has ended."},
  {"SETUP_STR_ELEVATION_FAILED", L"The setup program could not run with administrator rights: %1"},
  // The texts of every box and page, as the sample game's stringtable has them in English.
  {"SETUP_STR_APP_NAME", L"%0 Setup"},
  {"SETUP_STR_ERR_FILE_READ", L"Cannot read %1."},
  {"SETUP_STR_ERR_FILE_NOT_FOUND", L"File not found: %1."},
  {"SETUP_STR_ERR_CREATE_FILE", L"Cannot create %1."},
  {"SETUP_STR_FILE_IN_USE", L"%1 is in use by a program that runs from it. Close that program, then choose Retry."},
  {"SETUP_STR_FILE_IN_USE_BY", L"%1 is in use by %2. Close %2, then choose Retry."},
  {"SETUP_STR_NOT_PUT_BACK", L"These files could not be put back as they were before the installation; each is kept beside it (.gs~b), and the next setup of %0 puts it back:%1"},
  {"SETUP_STR_ERR_FILE_WRITE", L"Cannot write %1."},
  {"SETUP_STR_ERR_FILE_CRC", L"The file %1 is damaged (CRC error)."},
  {"SETUP_STR_BIN_FILE_NOT_FOUND", L"The data files of the installation are missing."},
  {"SETUP_STR_UNABLE_CREATE_PATH", L"Cannot create the folder of %1."},
  {"SETUP_STR_RESULT_OK", L"%0 was installed."},
  {"SETUP_STR_RESULT_INTERERR", L"The installation failed: internal error."},
  {"SETUP_STR_RESULT_CANCELUSER", L"The installation was cancelled."},
  {"SETUP_STR_RESULT_ERROR", L"The installation failed."},
  {"SETUP_STR_RESULT_DIRECTX_ERROR", L"DirectX could not be installed."},
  {"SETUP_STR_ALREADY_INSTALLED", L"%0 is already installed. Install it again?"},
  {"SETUP_STR_UPGRADE", L"Upgrade the installed %0?"},
  {"SETUP_STR_UPGRADE_NOT_STARTED", L"The uninstall program of the installed %0 could not be started: %1"},
  {"SETUP_STR_UPGRADE_FAILED", L"The installed %0 could not be removed for the upgrade: its uninstall program ended with code %1."},
  {"SETUP_STR_UPGRADE_NOT_REMOVED", L"The installed %0 could not be removed for the upgrade: %1 is still there."},
  {"SETUP_STR_BUSY_SETUP", L"The setup program of %0 is already running."},
  {"SETUP_STR_BUSY_REMOVAL", L"%0 is being removed. Start the setup program again when the removal has ended."},
  {"SETUP_STR_OPEN_AL_REBOOT", L"Restart Windows to finish installing OpenAL."},
  {"SETUP_STR_OPEN_AL_ACCESS_DENIED", L"OpenAL cannot be installed without administrator rights."},
  {"SETUP_STR_OPEN_AL_ERROR_PATH", L"The OpenAL installer was not found."},
  {"SETUP_STR_OPEN_AL_ERROR", L"The OpenAL installer could not be started."},
  {"SETUP_RESULTOK_TITLE", L"%0 Setup"},
  {"SETUP_RESULTOK_MESSAGE", L"%0 is installed."},
  {"SETUP_RESULTOK_OK", L"OK"},
  {"SETUP_STR_NO_ACCESS", L"Administrator rights are needed."},
  {"SETUP_INSERT_CDROM", L"Please insert the disc"},
  {"SETUP_DIALOG_CANCEL", L"Cancel"},
  {"SETUP_WIZARD_ALL_USERS_TITLE", L"Welcome"},
  {"SETUP_WIZARD_WELCOME_MESSAGE", L"This wizard installs %0 on your computer. Press Next to go on."},
  {"SETUP_WIZARD_ALL_USERS", L"Install for all users of this computer"},
  {"SETUP_WIZARD_LICENSE_TITLE", L"Licence agreement"},
  {"SETUP_WIZARD_LICENSE_AGREE", L"I accept the licence agreement"},
  {"SETUP_WIZARD_LICENSE_DISAGREE", L"I do not accept the licence agreement"},
  {"SETUP_WIZARD_DIR_TITLE", L"Install folder"},
  {"SETUP_WIZARD_DIR_MESSAGE", L"%0 will be installed in this folder:"},
  {"SETUP_WIZARD_DIR_CHANGE", L"Change..."},
  {"SETUP_WIZARD_DIR_SPACE_AVAILABLE", L"Free space on the drive: %.2f GB, needed: %.2f GB"},
  {"SETUP_WIZARD_DRX_TITLE", L"DirectX"},
  {"SETUP_WIZARD_DRX_MESSAGE1", L"%0 needs DirectX 9.0c or later."},
  {"SETUP_WIZARD_DRX_MESSAGE2", L"Version found:"},
  {"SETUP_WIZARD_DRX_SETUP", L"Install DirectX 9.0c"},
  {"SETUP_WIZARD_RES_TITLE", L"Summary"},
  {"SETUP_WIZARD_STP_TITLE", L"Installing %0"},
  {"SETUP_WIZARD_STP_MESSAGE", L"Copying the files..."},
  {"SETUP_WIZARD_STP_SOURCE", L"From:"},
  {"SETUP_WIZARD_STP_DESTINATION", L"To:"},
  {"SETUP_STR_CANCEL_SETUP_VERIFY", L"Do you really want to cancel the installation?"},
  {"SETUP_STR_PLEASE_SELECT_DIRECTORY", L"Please choose a folder."},
  {"SETUP_STR_INCORRECT_TARGET_DIRECTORY", L"This folder does not hold the game."},
  {"SETUP_STR_NOT_ENOUGH_SPACE", L"There is not enough free space on the drive."},
  {"SETUP_STR_DIRECTX_NOT_FOUND", L"not found"},
  {"SETUP_STR_RESUME_DIRECOTRY", L"Install folder:"},
  {"SETUP_STR_RESUME_DIRECTX", L"DirectX:"},
  {"SETUP_STR_RESUME_DIRECTX_VER", L"DirectX 9.0c"},
  {"SETUP_WIZARD_DRX_DETECT", L"Looking for the installed DirectX..."},
  {"SETUP_WIZARD_STP_COPY_FROM", L"From:"},
  {"SETUP_WIZARD_STP_COPY_TO", L"To:"},
};
} // namespace

// Gives the first entry whose key equals `key` ignoring ASCII case; e.g. "Setup_Wizard_Dir_Change"
// returns L"Change...". A key no entry holds returns null, and Localize then goes on to
// LocalizeString.
const wchar_t *BuiltInEnglishText(const char *key)
{
  // The loop ends at the first match; no sorting or index is kept, so entries may stand in any
  // order.
  for (const BuiltInText &text : Texts)
    if (AsciiEqualsNoCase(text.key, key)) return text.english;
  // Null, not an empty text, so a caller can tell a key the program has no English for from one
  // whose English is empty; Localize then takes the stringtable's own answer for the miss.
  return nullptr;
}
