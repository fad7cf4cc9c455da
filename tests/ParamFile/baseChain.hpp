// Chains of base classes for the tests and the fuzz seeds: a lookup at the end walks them all.
#pragma once

#include <string>

#include "El/ParamFile/paramFile.hpp"

/// The class Far, then `links` + 1 classes C0 (holding v), C1: C0, C2: C1, ... (C<links> has
/// `links` links in its chain), then Last deriving from the end of the chain, whose nested class
/// names Far: its lookup walks the whole chain before the root finds Far.
inline std::string ChainText(int links)
{
  std::string text = "class Far {};\nclass C0 { v = 1; };\n";
  for (int i = 1; i <= links; ++i) text += "class C" + std::to_string(i) + ": C" + std::to_string(i - 1) + " {};\n";
  text += "class Last: C" + std::to_string(links) + " { class Inner: Far {}; };\n";
  return text;
}

/// The tree of ChainText, built through the tree's own calls (the text parser refuses chains
/// longer than its limit, so a binarized one is made this way).
inline void BuildChain(ParamFile &file, int links)
{
  ParamClassRef far = file.AddClass("Far");
  ParamClassRef previous = file.AddClass("C0");
  previous->Add("v", 1);
  for (int i = 1; i <= links; ++i)
  {
    ParamClassRef cls = file.AddClass("C" + FormatInt(i));
    cls->SetBase(previous);
    previous = cls;
  }
  ParamClassRef last = file.AddClass("Last");
  last->SetBase(previous);
  ParamClassRef inner = last->AddClass("Inner");
  inner->SetBase(far);
}
