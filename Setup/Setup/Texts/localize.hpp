// Localized texts of the setup program: stringtable lookup with escapes, and "$KEY"/"%0" expansion.
#pragma once

#include <string>

#include "Setup/WinApp/cStringW.hpp"

/// Most "$KEY" replacements one ExpandMacros call makes; the rest of the text stays as it is.
constexpr int MaxMacroReplacements = 256;

/// The stringtable text of `key` for the current language, escapes decoded, converted from
/// UTF-8. A key no table holds (or whose text is empty) gives the built-in English text
/// (BuiltInEnglishText) when there is one; else a key no table holds gives "!!! MISSING
/// STRING" (and the stringtable logs the miss), and one whose text is empty gives the key
/// followed by " ... not localized!".
CStringW Localize(const wchar_t *key);

/// Decodes the C-like escapes of a stored text: a backslash followed by a double quote, an
/// apostrophe, a backslash, n, r or t becomes that char (LF, CR, TAB for n, r, t); a backslash
/// before anything else, or at the very end, stays.
std::string DecodeEscapes(const char *text);

/// Expands, in place, each "$" followed by a key (the longest run of A-Z, a-z, 0-9 and "_",
/// possibly empty) into Localize(key), and, when `expandProductName`, each "%0" into
/// GProductName. Keys inside inserted texts are expanded too; a "$" or "%" that is the text's
/// last char stays. Bounded: a key met again inside its own expansion (directly or through
/// other keys) stays as written, the product name is not searched for keys, and after
/// MaxMacroReplacements replacements the rest stays. Returns true when anything was replaced.
bool ExpandMacros(CStringW &text, bool expandProductName);
