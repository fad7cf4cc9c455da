// Reading an uninstall log into the uninstall program.
#include "Setup/UnInstall/uninstallLogReader.hpp"

#include <string>

#include "Setup/Common/textConvert.hpp"
#include "Setup/Common/textFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/UnInstall/uninstallMessages.hpp"

namespace
{
/// `text` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string &text, size_t maxBytes)
{
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
} // namespace

bool ReadUninstallLog(IUninstallPlatform &platform, const wchar_t *path, CStringW &appName,
  std::vector<std::wstring> *lines)
{
  std::string bytes;
  if (!platform.ReadWholeFile(path, bytes)) return false;
  UninstallLogText log = SplitUninstallLog(bytes.data(), bytes.size());
  if (log.hasAppName)
  {
    std::string name = CutUtf8(log.appName, MaxAppNameBytes);
    appName = LimitLength(Utf8ToWide(name.c_str(), static_cast<int>(name.size())), MaxAppNameLength);
  }
  if (!lines) return true;
  lines->clear();
  for (auto it = log.entries.rbegin(); it != log.entries.rend(); ++it)
    lines->push_back(Utf8ToWide(it->data(), static_cast<int>(it->size())));
  return true;
}
