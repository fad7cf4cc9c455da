// ConfigNesting: the limits of the configuration readers on nesting (class bodies and arrays)
// and on chains of base classes.
#pragma once

/// Deepest nesting of class bodies and arrays, counted together with the file's own body, that
/// the text parser and the binarized reader accept. Real files stay near ten levels. Each level
/// costs the text parser a few KB of stack (its token buffers), so the limit keeps a parse
/// within about 300 KB: well inside the smallest thread stack the programs run with (2 MB, the
/// Windows default that every thread of theirs gets). Deeper input is refused with the
/// reader's own error.
constexpr int ConfigMaxNesting = 64;

/// Longest chain of base classes (links from a class to its base, its base's base, ...) that
/// the text parser and the binarized reader accept. Real files stay near twenty. Lookups walk
/// the chain of every enclosing class, so the limit bounds their work; a chain that loops back
/// on itself counts as longer than any limit. A longer chain is refused with the reader's own
/// error, and a lookup stops walking there.
constexpr int ConfigMaxBaseChain = 1000;

/// Counts one nesting level of a reader for as long as it lives. Each reader keeps its own
/// counter per thread; a level is entered before it is checked, so Exceeded() is true for the
/// first level past ConfigMaxNesting.
class ConfigNesting
{
public:
  explicit ConfigNesting(int &depth) : _depth(depth) { ++_depth; }
  ~ConfigNesting() { --_depth; }
  ConfigNesting(const ConfigNesting &) = delete;
  ConfigNesting &operator=(const ConfigNesting &) = delete;

  /// True when this level lies past ConfigMaxNesting.
  bool Exceeded() const { return _depth > ConfigMaxNesting; }

private:
  int &_depth; ///< the reader's counter
};
