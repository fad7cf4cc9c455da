// Unpacking the installer's resource banks into the temporary installer folder.
#include "Setup/Setup/Package/installerData.hpp"

#include <cstring>

#include "El/QStream/fileFind.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// What ExtractBankEntry needs: the bank and the folder to write into.
struct ExtractionContext
{
  CSetupObject *setup; ///< records each file before it is written
  QFBank *bank;  ///< the bank being unpacked
  RString folder; ///< the temporary installer folder (UTF-8), without a trailing "\"
  RString target; ///< a fixed target file name; empty: the folder and the entry's name
};
} // namespace

void CreateDirectoryPath(const char *path)
{
  std::string text = path;
  for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1))
    if (at > 0) CreateFolder(text.substr(0, at).c_str());
}

void ExtractBankEntry(const QFBankEntry &entry, QFBankEntryMap *, void *context)
{
  auto &extraction = *static_cast<ExtractionContext *>(context);
  // The bank is not signed: its names never place a file outside the folder.
  if (extraction.target.IsEmpty() && !IsContainedRelativePath(entry.name)) return;
  QIFStreamB in;
  in.OpenInBank(*extraction.bank, entry.name);
  RString target = extraction.target.IsEmpty() ? extraction.folder + "\\" + entry.name.Data() : extraction.target;
  std::string folder = target.Data();
  size_t cut = folder.rfind('\\');
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
  if (!folder.empty())
  {
    CreateDirectoryPath(folder.c_str());
    CreateFolder(folder.c_str());
  }
  if (extraction.target.IsEmpty())
  {
    // Recorded before it is written: a killed run's folder loses no more than the run wrote.
    CStringW name(Utf8ToWide(entry.name.Data()).c_str());
    extraction.setup->RecordInstallerRun(&name);
  }
  QOFStream out;
  out.Open(target);
  in.CopyTo(out);
  out.Close();
}

bool CSetupObject::ExtractResourceBank(const char *name, const char *watched)
{
  int size = 0;
  const void *bytes = _platform.LoadSetupResource(_dataModulePath, name, size);
  if (!bytes) return false;
  CountedRef<IFileBuffer> buffer(new FileBufferFromMemory(bytes, size));
  QFBank bank;
  if (!bank.OpenBuffer(buffer.GetRef())) return false;
  bool holdsWatched = watched && bank.FileExists(watched);
  CStringW folder = GetInstallerTempFolder(_platform, GProductName);
  if (!folder.IsEmpty())
  {
    ExtractionContext context{this, &bank, WideToUtf8(folder), RString()};
    bank.ForEach(ExtractBankEntry, &context);
  }
  bank.Clear();
  return holdsWatched;
}

void CSetupObject::ExtractThirdPartyData()
{
  if (_thirdPartyExtracted) return;
  _crcListPackaged = ExtractResourceBank(ThirdPartyDataResource, WideToUtf8(CrcListName));
  _thirdPartyExtracted = true;
}

void CSetupObject::ExtractDirectXInstaller() { ExtractResourceBank(DirectXInstallerResource); }
