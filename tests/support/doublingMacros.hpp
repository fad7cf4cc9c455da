// Small preprocessor texts whose expansion doubles at every level: the inputs that the limits
// on one run's output and reading must stop.
#pragma once

#include <string>

/// A macro using its parameter twice, called `depth` times each in the argument of the one
/// before, on the text `leaf`: 2^depth copies of it. Every level writes its argument.
inline std::string DoublingArguments(int depth, const std::string &leaf = "a")
{
  std::string calls;
  for (int i = 0; i < depth; ++i) calls += "D(";
  return "#define D(x) x x\n" + calls + leaf + std::string(depth, ')') + "\n";
}

/// Macros each defined as two uses of the one before (separated by `join`), `levels` of them,
/// and a use of the last: 2^levels expansions of the first, whose body is `leaf`. With an
/// empty leaf and "##" as the join the expansions write nothing at all.
inline std::string DoublingMacros(int levels, const std::string &leaf = "a", const std::string &join = " ")
{
  std::string text = "#define A0 " + leaf + "\n";
  for (int i = 1; i <= levels; ++i)
    text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + join + "A" + std::to_string(i - 1) + "\n";
  return text + "A" + std::to_string(levels) + "\n";
}
