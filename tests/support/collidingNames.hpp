// Names that share one hash under h = h * 33 + byte, ordinary names of the same count and
// length, and texts of the formats that read names into maps: inputs of the tests, benchmarks
// and fuzz seeds of the string maps.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

/// Two-char blocks that hash alike: 33 * 'a' + 'r' == 33 * 'c' + '0'. Neither holds a letter
/// 'A' to 'Z', so they hash alike with case folded too, and both fit in identifiers.
inline constexpr const char *CollidingBlocks[2] = {"ar", "c0"};

/// Two-char blocks needed for `count` distinct names.
inline int NameBlocks(int count)
{
  int blocks = 0;
  while ((1LL << blocks) < count) ++blocks;
  return blocks;
}

/// `count` distinct names, `prefix` and then one block for every bit of the name's number:
/// all of one length, so all of one h * 33 hash (exact and with case folded).
inline std::vector<std::string> CollidingNames(int count, const std::string &prefix)
{
  int blocks = NameBlocks(count);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
  {
    std::string name = prefix;
    for (int b = blocks - 1; b >= 0; --b) name += CollidingBlocks[(i >> b) & 1];
    names.push_back(name);
  }
  return names;
}

/// `count` names as long as CollidingNames(count, prefix) gives: `prefix` and the number's
/// digits, last digit first, padded with zeros. Like the colliding names, two of them usually
/// differ within the first chars after the prefix (a leading run of zeros would make every
/// comparison of keys walk it).
inline std::vector<std::string> OrdinaryNames(int count, const std::string &prefix)
{
  size_t digits = static_cast<size_t>(2 * NameBlocks(count));
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
  {
    std::string number = std::to_string(i);
    std::reverse(number.begin(), number.end());
    names.push_back(prefix + number + std::string(digits > number.size() ? digits - number.size() : 0, '0'));
  }
  return names;
}

/// A configuration text: one class `Values` holding the value 1 under every name.
inline std::string ConfigValuesText(const std::vector<std::string> &names)
{
  std::string text = "class Values\n{\n";
  for (const std::string &name : names) text += "  " + name + " = 1;\n";
  return text + "};\n";
}

/// A preprocessor text: a #define of every name, then a use of the first and the last.
inline std::string DefinesText(const std::vector<std::string> &names)
{
  std::string text;
  for (const std::string &name : names) text += "#define " + name + " 1\n";
  return names.empty() ? text : text + names.front() + " " + names.back() + "\n";
}

/// A stringtable CSV in English: every name a key, each with the text "text".
inline std::string StringtableCsvText(const std::vector<std::string> &names)
{
  std::string text = "LANGUAGE,English\n";
  for (const std::string &name : names) text += name + ",text\n";
  return text;
}
