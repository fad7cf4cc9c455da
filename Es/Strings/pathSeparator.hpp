// The path separators that paths read from scripts, logs, banks and configuration files may use.
#pragma once

/// True for '\' and '/': both separate the parts of a path wherever a path is taken apart.
template <class Char>
constexpr bool IsPathSeparator(Char c)
{
  return c == static_cast<Char>('\\') || c == static_cast<Char>('/');
}
