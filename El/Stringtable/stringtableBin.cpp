// Reader of the binarized stringtable (layout in stringtableBinFormat.hpp).
#include "El/QStream/serializeBin.hpp"
#include "El/Stringtable/stringtable.hpp"
#include "El/Stringtable/stringtableBinFormat.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Es/Strings/asciiNoCase.hpp"

namespace
{
// The same source name as stringtable.cpp, so assertions from both files are reported under one
// unit.
const char StringtableSource[] = "El\\Stringtable\\stringtable";

/// True (after reporting) when the serializer refused a count or the data ended while `what`
/// was read.
bool IsDamaged(SerializeBinStream &f, QIStream &in, const char *what)
{
  // A serializer error, an end of data or a failed stream after a transfer all count as damage to
  // the field named by `what`.
  if (f.GetError() == 0 && !in.Eof() && !in.Fail()) return false;
  FrameLogError("Error in binarized stringtable: %s cut or damaged at offset %d of %d bytes.", what, in.TellG(),
                in.GetDataSize());
  return true;
}
} // namespace

bool Stringtable::ParseBinarized(QIStream &in)
{
  SerializeBinStream f(&in);
  // The first int32 must equal StringtableBin::Magic; anything else is refused before any array is
  // read.
  if (!f.Version(StringtableBin::Magic))
  {
    FrameLogError("Invalid file type of binarized XML.");
    return false;
  }
  AutoArray<RString> languages;
  AutoArray<int> offsets;
  f.TransferStringArray(languages);
  if (IsDamaged(f, in, "languages")) return false;
  f.TransferIntArray(offsets);
  if (IsDamaged(f, in, "offsets")) return false;
  if (languages.Size() != offsets.Size())
  {
    FrameReportAssertAt(StringtableSource, 198, "languages.Size() == offsets.Size()");
    FrameLogError("Error in binarized stringtable: mismatch of number of languages and offsets.");
    return false;
  }
  int languageIndex = -1;
  // The first language name equal to GCurrentLanguage (ignoring case) wins; later duplicates are
  // ignored.
  for (int i = 0; i < languages.Size() && languageIndex < 0; ++i)
    if (AsciiEqualsNoCase(languages[i], GCurrentLanguage)) languageIndex = i;
  if (languageIndex == -1)
  {
    FrameReportAssertAt(StringtableSource, 216, "languageIndex != -1");
    FrameLogError("Cannot find requested language \"%s\" in binarized stringtable.", GCurrentLanguage.Data());
    return false;
  }

  AutoArray<RString> keys;
  f.TransferStringArray(keys);
  if (IsDamaged(f, in, "keys")) return false;
  int offset = offsets[languageIndex];
  int size = in.GetDataSize();
  // The offset must leave room for the 4-byte count: with a 100-byte file, 96 is the largest
  // offset accepted. When the size is 0 or less, only negative offsets are refused.
  if (offset < 0 || (size > 0 && offset > size - StringtableBin::IntSize))
  {
    FrameLogError("Error in binarized stringtable: offset %d of language %s lies outside the file of %d bytes.", offset,
                  languages[languageIndex].Data(), size);
    return false;
  }
  // The texts of a language lie at an absolute offset, so the keys are read first and then the
  // stream jumps there.
  f.SeekG(offset);
  AutoArray<RString> translations;
  f.TransferStringArray(translations);
  if (IsDamaged(f, in, "texts")) return false;
  if (translations.Size() != keys.Size())
  {
    FrameReportAssertAt(StringtableSource, 235, "translations.Size() == keys.Size()");
    FrameLogError("Error in binarized stringtable: mismatch of number of keys and translations.");
    return false;
  }
  // Keys and texts pair up by index; a key that repeats is logged by Add and keeps its first text.
  for (int j = 0; j < keys.Size(); ++j) Add(keys[j], translations[j]);
  return true;
}
