// WalkConfig and RoundTrips: what the configuration fuzz targets do with a tree they read.
#pragma once

#include "tests/ParamFile/configTestHelpers.hpp"

/// Visits every entry below `cls` as a reader of the tree would: classes and their members by
/// index and by name, values and array items as text and as numbers.
inline void WalkConfig(const ParamClass &cls)
{
  for (int i = 0; i < cls.GetEntryCount(); ++i)
  {
    ParamEntryRef entry = cls.GetEntry(i);
    if (entry.IsNull()) continue;
    (void)cls.FindEntry(entry->GetName());
    if (ParamClass *nested = entry->GetClassInterface())
    {
      WalkConfig(*nested);
      continue;
    }
    if (entry->IsArray())
    {
      for (int item = 0; item < entry->Size() && item < 1000; ++item)
      {
        const IParamArrayValue &value = (*entry)[item];
        (void)value.GetValueRaw();
        (void)value.GetInt();
      }
      continue;
    }
    (void)entry->GetValueString();
    (void)entry->GetFloat();
  }
}

/// Saves the tree as text and binarized and reads both back.
inline void RoundTrips(ParamFile &file)
{
  std::string text = SavedText(file);
  ParamFile fromText;
  ParseConfigText(fromText, text, "saved.cpp");
  std::vector<unsigned char> bytes = SavedBytes(file);
  ParamFile fromBin;
  LoadBytes(fromBin, bytes);
  WalkConfig(fromBin);
}
