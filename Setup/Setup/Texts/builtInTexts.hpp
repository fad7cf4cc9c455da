// English texts built into the setup program, for keys a publisher's stringtable may lack.
#pragma once

/// The built-in English text of `key` (ASCII case ignored), with the placeholders the
/// stringtable's text has; null when the program has none for it. Texts added after a
/// publisher's tables were written are among them, so that such a table never shows a box
/// without its reason.
const wchar_t *BuiltInEnglishText(const char *key);
