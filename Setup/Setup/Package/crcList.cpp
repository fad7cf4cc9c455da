// The setup object's CRC list: loaded from "setup.crc", and the expected CRC of a source.
#include <string>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"

// Runs ExtractThirdPartyData first because that call sets _crcListPackaged. When the bank held the
// list, only the unpacked copy counts. Otherwise the setup folder's copy is used. A list found
// nowhere still returns true and leaves _crcList as it was.
bool CSetupObject::LoadCrcList()
{
  ExtractThirdPartyData();
  std::string text;
  CStringW temp = GetInstallerTempFolder(_platform, GProductName);
  CStringW unpacked = temp + L"\\" + CrcListName;
  bool found = !temp.IsEmpty() && _platform.ReadWholeFile(unpacked, text);
  // The bank carried the list but its copy cannot be read, so the setup folder is not tried.
  if (!found && _crcListPackaged)
  {
    ReportFileReadError(temp.IsEmpty() ? CStringW(CrcListName) : unpacked, true);
    return false;
  }
  // Fallback when the bank had no list: the copy beside the setup program.
  if (!found) found = _platform.ReadWholeFile(_setupFolder + CrcListName, text);
  if (found) ReadCrcList(text, _crcList);
  return true;
}

bool CSetupObject::FindFileCrc(const CStringW &source, uint32_t &crc) { return _crcIndex.Find(_crcList, source, crc); }
