// The texts of the information and licence pages.
#include "Setup/Setup/Script/textDocument.hpp"

#include <cstring>
#include <string>

#include "Setup/Setup/Formats/scriptText.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

// The search for a zero byte stays within `size`, so the length is cut there before the byte-order
// mark is measured. For example, 10 bytes with a zero at offset 6 and a 3-byte mark give the 3
// bytes at offsets 3 to 5.
RString TextFromBuffer(const char *text, int size)
{
  if (!text || size <= 0) return RString();
  const void *zero = std::memchr(text, 0, size);
  int length = zero ? static_cast<int>(static_cast<const char *>(zero) - text) : size;
  int bom = GetBOMLength(text, length);
  return RString(text + bom, length - bom);
}

RString ReadTextFile(ISetupPlatform &platform, const CStringW &path)
{
  std::string bytes;
  // A file that cannot be read and an empty file both give empty text.
  if (!platform.ReadWholeFile(path, bytes)) return RString();
  return RString(bytes.data(), static_cast<int>(bytes.size()));
}

RString LoadTextDocument(CSetupObject &setup, const char *name, bool reportMissing)
{
  int size = 0;
  // A resource of that name wins: the temporary folder and the file are never looked at.
  if (const void *resource = setup._platform.LoadSetupResource(setup._dataModulePath, name, size))
    return TextFromBuffer(static_cast<const char *>(resource), size);
  // The file can appear in the temporary folder only after this extraction.
  setup.ExtractThirdPartyData();
  CStringW fileName = Utf8ToWide(name);
  CStringW temp = GetInstallerTempFolder(setup._platform, GProductName);
  RString text;
  // An empty folder is skipped, so the name is not looked up as "\" plus the name.
  if (!temp.IsEmpty() && setup._platform.CanOpenForRead(temp + L"\\" + fileName))
    text = ReadTextFile(setup._platform, temp + L"\\" + fileName);
  else if (setup.CheckFileExists(fileName, reportMissing))
    text = ReadTextFile(setup._platform, fileName);
  // Text from a file is cut at its first zero byte and loses its mark, just like a resource.
  return TextFromBuffer(text.Data(), text.GetLength());
}
