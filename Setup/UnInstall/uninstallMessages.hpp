// The uninstall program's texts: stringtable keys, the filling of "%0" and of an argument, limits.
#pragma once

#include "Setup/WinApp/cStringW.hpp"

/// @name Stringtable keys
/// @{
constexpr char UninstallAppNameKey[] = "UNINSTALL_APP_NAME";           ///< caption of every box
constexpr char UninstallFailNotFoundKey[] = "UNINSTALL_FAIL_NOTFOUND"; ///< no log; "%s": the log path
constexpr char UninstallQuestionKey[] = "UNINSTALL_QUESTION";          ///< stage 1 confirmation
constexpr char UninstallEndKey[] = "UNINSTALL_END";                    ///< data folders left; "%s": their list
constexpr char UninstallEndOkKey[] = "UNINSTALL_END_OK";               ///< nothing left
constexpr char UninstallFailErrorKey[] = "UNINSTALL_FAIL_ERROR";       ///< an error stopped the program; "%s": its text
constexpr char UninstallEndKeptKey[] = "UNINSTALL_END_KEPT";           ///< install folder kept; "%s": its path
constexpr char UninstallEndIncompleteKey[] = "UNINSTALL_END_INCOMPLETE"; ///< not all removed; "%s": what stayed
constexpr char UninstallFailDamagedKey[] = "UNINSTALL_FAIL_DAMAGED";   ///< nothing in the log can be trusted; "%s": its path
constexpr char UninstallEndDamagedKey[] = "UNINSTALL_END_DAMAGED";     ///< removed what a damaged log names; "%s": what is wrong
constexpr char UninstallEndInterruptedKey[] = "UNINSTALL_END_INTERRUPTED"; ///< removed what an unfinished log names; "%s": its path
constexpr char UninstallBusySetupKey[] = "UNINSTALL_BUSY_SETUP";       ///< the game's setup program is running
constexpr char UninstallBusyRemovalKey[] = "UNINSTALL_BUSY_REMOVAL";   ///< another removal of the game is running
/// @}

/// The English text built in for `key`, used when no stringtable holds the key (a missing or
/// partial UnInstall.csv); null for a key the program never shows.
const char *BuiltInUninstallText(const char *key);

/// What "%0" stands for until the log's first line names the application.
constexpr wchar_t DefaultAppName[] = L"Unknown Application";

/// @name Length limits in chars; longer texts are cut
/// @{
constexpr int MaxAppNameLength = 255;     ///< the application name
constexpr int MaxMessageLength = 255;     ///< a text without argument
constexpr int MaxNotFoundLength = 359;    ///< the filled UNINSTALL_FAIL_NOTFOUND
constexpr int MaxEndMessageLength = 4095; ///< the filled UNINSTALL_END
constexpr int MaxErrorLength = 1023;      ///< the filled UNINSTALL_FAIL_ERROR
/// @}

/// Fills `text` in one scan from left to right: each "%0" becomes `appName`; when `argument`
/// is given (the text is a format), each "%s" becomes `argument` and "%%" becomes "%". Every
/// other "%" stays. Inserted texts are never scanned again, so neither the application name
/// from the log nor the argument can act as a format.
CStringW FillUninstallText(const wchar_t *text, const wchar_t *appName, const wchar_t *argument);

/// The text of `key` (LocalizeString, or BuiltInUninstallText when no table holds it), decoded
/// from UTF-8, with "%0" filled by `appName`, cut to MaxMessageLength chars.
CStringW GetUninstallMessage(const char *key, const wchar_t *appName);

/// The text of `key` used as a format with one argument: FillUninstallText with `argument`,
/// cut to `maxLength` chars.
CStringW FormatUninstallMessage(const char *key, const wchar_t *appName, const wchar_t *argument, int maxLength);

/// True when a stringtable holds `key` (its own text, not the built-in one, is shown).
bool HasUninstallText(const char *key);
