// Text helpers of the installation script: byte-order marks, lines, ':' fields.
#pragma once

#include <string>
#include <vector>

#include "Setup/WinApp/cStringW.hpp"

/// Length of a byte-order mark at the start of the `size` bytes of `text`: 3 for EF BB BF,
/// 2 for FF FE and for FE FF, else 0.
int GetBOMLength(const char *text, int size);

/// Splits `text` at its first ':': head := the text before it, tail := the text after it.
/// False, with head and tail untouched, when the text has no ':'.
bool SplitAtColon(const CStringW &text, CStringW &head, CStringW &tail);

/// Appends the lines of a script's bytes (after its byte-order mark) to `lines`: a line ends at
/// CR LF, which is dropped; a lone CR or LF stays inside the line; empty lines are dropped; an
/// unterminated last line counts. Lines stay UTF-8 and may be of any length.
void CutScriptLines(const char *bytes, int size, std::vector<std::string> &lines);

/// The ':' fields of one script line, read with indexes from 0 (field 0 holds the command).
class ScriptLine
{
public:
  explicit ScriptLine(const CStringWArray &fields) : _fields(fields) {}

  /// Number of fields.
  int FieldCount() const { return static_cast<int>(_fields.size()); }
  /// Field `i`, empty when the line has fewer fields.
  CStringW GetField(int i) const;
  /// Fields i, i+1, ... joined with ':' (the rest of the line as written); empty when none.
  CStringW JoinFields(int i) const;
  /// Char `index` of field `field`, upper-cased when `upper`; 0 when it does not exist.
  wchar_t CharAt(int field, int index, bool upper) const;

private:
  const CStringWArray &_fields;
};
