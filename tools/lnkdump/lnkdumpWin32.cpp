// lnkdump: prints what a shell link holds, read back through IShellLinkW.
//
//   lnkdump LINK...
//
// For each link, six lines in UTF-8: "link=<path>", "target=", "arguments=", "folder=",
// "description=", "icon=<path>,<index>". Exit status 0 when every link was read, 1 when one
// could not be (said on standard error), 2 for a wrong command line.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace
{
/// Buffer size of each text read from a link.
constexpr int TextChars = 1024;

void PrintLine(const char *name, const wchar_t *text)
{
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
  std::printf("%s=%s\n", name, utf8.c_str());
}

bool Dump(const wchar_t *path)
{
  IShellLinkW *link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
        reinterpret_cast<void **>(&link))))
    return false;
  IPersistFile *file = nullptr;
  bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
    SUCCEEDED(file->Load(path, STGM_READ));
  if (file) file->Release();
  if (loaded)
  {
    wchar_t text[TextChars] = {};
    PrintLine("link", path);
    link->GetPath(text, TextChars, nullptr, SLGP_RAWPATH);
    PrintLine("target", text);
    text[0] = 0;
    link->GetArguments(text, TextChars);
    PrintLine("arguments", text);
    text[0] = 0;
    link->GetWorkingDirectory(text, TextChars);
    PrintLine("folder", text);
    text[0] = 0;
    link->GetDescription(text, TextChars);
    PrintLine("description", text);
    text[0] = 0;
    int index = 0;
    link->GetIconLocation(text, TextChars, &index);
    PrintLine("icon", (std::wstring(text) + L"," + std::to_wstring(index)).c_str());
  }
  link->Release();
  return loaded;
}
} // namespace

int wmain(int argc, wchar_t **argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: lnkdump LINK...\n");
    return 2;
  }
  CoInitialize(nullptr);
  int status = 0;
  for (int i = 1; i < argc; ++i)
    if (!Dump(argv[i]))
    {
      std::fprintf(stderr, "lnkdump: cannot read the link %ls\n", argv[i]);
      status = 1;
    }
  CoUninitialize();
  return status;
}
