// The setup object's CRC list: loaded from "setup.crc", and the expected CRC of a source.
#include <string>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::LoadCrcList()
{
  ExtractThirdPartyData();
  std::string text;
  CStringW temp = GetInstallerTempFolder(_platform, GProductName);
  bool found = !temp.IsEmpty() && _platform.ReadWholeFile(temp + L"\\" + CrcListName, text);
  if (!found) found = _platform.ReadWholeFile(_setupFolder + CrcListName, text);
  if (found) ReadCrcList(text, _crcList);
}

bool CSetupObject::FindFileCrc(const CStringW &source, uint32_t &crc) { return _crcIndex.Find(_crcList, source, crc); }
