// Filling arguments into stringtable texts without printf: "%1"/"%2" and "%s" substitution.
#pragma once

#include <initializer_list>

#include "Setup/WinApp/cStringW.hpp"

/// out := `format` with every "%1" replaced by `arg`. One scan from left to right: inserted
/// text is never searched again. A "%" followed by anything else, or at the very end, stays.
void FormatMessage1(CStringW &out, const wchar_t *format, const wchar_t *arg);
/// As FormatMessage1 with "%1" → `arg1` and "%2" → `arg2` in the same single scan.
void FormatMessage2(CStringW &out, const wchar_t *format, const wchar_t *arg1, const wchar_t *arg2);

/// The texts of printf-style messages ("%s" placeholders) filled in without printf, so that a
/// stringtable text can never act as a format: each "%s" takes the next of `args` (the empty
/// text once they are used up), "%%" gives "%", and every other "%" stays as written. The
/// result grows as needed; a caller with a size limit cuts it (see LimitLength).
CStringW FormatWithTexts(const wchar_t *format, std::initializer_list<const wchar_t *> args);

/// `text` cut to at most `maxLength` chars.
CStringW LimitLength(const CStringW &text, int maxLength);
