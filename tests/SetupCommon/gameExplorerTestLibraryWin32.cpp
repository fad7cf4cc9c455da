// A stand-in for the Game Explorer installation library: its two removal exports write each
// call, with the GUID it got, as a line of "gameExplorerCalls.txt" in the current folder.
#include <windows.h>

#include <cstdio>

namespace
{
void Record(const char *call, const GUID *guid)
{
  FILE *file = std::fopen("gameExplorerCalls.txt", "a");
  if (!file) return;
  std::fprintf(file, "%s {%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n", call, static_cast<unsigned long>(guid->Data1),
    guid->Data2, guid->Data3, guid->Data4[0], guid->Data4[1], guid->Data4[2], guid->Data4[3], guid->Data4[4],
    guid->Data4[5], guid->Data4[6], guid->Data4[7]);
  std::fclose(file);
}
} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI RemoveFromGameExplorer(GUID *guid)
{
  Record("RemoveFromGameExplorer", guid);
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI RemoveTasks(GUID *guid)
{
  Record("RemoveTasks", guid);
  return S_OK;
}
