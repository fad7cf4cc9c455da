// A log's lines kept as the file holds them, each decoded only when it is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The lines of a log kept as UTF-8 in the file's own bytes (one block), each found by the
/// offset of its first byte, beside the few lines a program adds (as wide text). A wide string
/// of its own for each line of a large log would cost several times the line's bytes (the
/// string's object, and 2 or 4 bytes a char): a line is decoded only when it is taken.
class LogLines
{
public:
  /// Where a line is: the offset of its first byte in the file's bytes, or, with AddedLine set,
  /// the index of a line added. A line of the file ends at the next LF, a CR before it left
  /// out, or at the end of the bytes. The file is no larger than MaxLogFileBytes.
  using Ref = uint32_t;
  static constexpr Ref AddedLine = Ref(1) << 31;

  LogLines() = default;
  /// Holds the bytes of a log file (moved in: a large log is not held twice).
  explicit LogLines(std::string bytes) : _bytes(std::move(bytes)) {}

  /// Keeps `line`, made by the program; its Ref.
  Ref Add(std::wstring line);
  /// The line's text: a line of the file decoded from UTF-8.
  std::wstring Text(Ref line) const;
  /// The bytes of a line of the file (not one added), its end left out.
  std::string_view FileBytes(Ref line) const;
  /// The bytes that AppendTo adds for the line, its CR LF not counted.
  size_t Utf8Size(Ref line) const;
  /// Appends the line in UTF-8 and CR LF to `bytes`: a line of the file as it stands, one
  /// added as AppendUtf8Line writes it.
  void AppendTo(std::string &bytes, Ref line) const;

private:
  std::string _bytes;               ///< the file's
  std::vector<std::wstring> _added; ///< the lines added, by index
};

/// A log's entries: their lines, and where each is, in the order of the file.
struct LogEntries
{
  LogLines lines;
  std::vector<LogLines::Ref> refs;

  size_t size() const { return refs.size(); }
  /// The text of the `i`-th entry.
  std::wstring Text(size_t i) const { return lines.Text(refs[i]); }
  /// Appends an entry that the program made.
  void Add(std::wstring line) { refs.push_back(lines.Add(std::move(line))); }
};
