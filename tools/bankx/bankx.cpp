// bankx: lists the entries of a bank archive, or writes one entry to standard output.
//
//   bankx list BANK [OFFSET SIZE]      one line per entry, in the bank's order:
//                                      name<TAB>unpacked-size<TAB>method (the reader's values,
//                                      the method as a decimal number)
//   bankx cat BANK NAME [OFFSET SIZE]  the entry's bytes (unpacked)
//
// BANK is the bank file itself; with OFFSET and SIZE the bank is the region of that file
// (SIZE 0: up to the end of the file). Numbers are decimal or 0x-prefixed hexadecimal.
// Exit status: 0 when done; 1, with a message on standard error, when the bank or the entry
// cannot be read; 2 for a wrong command line. The reader's own reports are shown only when
// something failed, or as they come with --verbose (allowed anywhere on the command line).
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "El/QStream/qFStreamB.hpp"
#include "tools/common/toolFrame.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace
{

int Usage()
{
  std::fprintf(stderr, "usage: bankx list BANK [OFFSET SIZE]\n       bankx cat BANK NAME [OFFSET SIZE]\n");
  return 2;
}

int Fail(const std::string &message)
{
  std::fprintf(stderr, "bankx: %s\n", message.c_str());
  return 1;
}

/// A 32-bit unsigned number (decimal or 0x hexadecimal); false for anything else.
bool ParseNumber(const char *text, unsigned &value)
{
  if (!*text || *text == '-' || *text == '+') return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long parsed = std::strtoull(text, &end, 0);
  if (errno != 0 || *end || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<unsigned>(parsed);
  return true;
}

/// Reads OFFSET and SIZE into a region of the file: SIZE 0 means up to the end of the file
/// (the region is cut there when it is opened). False for numbers that are no 32-bit values.
bool ParseRegion(char **arguments, unsigned &start, unsigned &size)
{
  if (!ParseNumber(arguments[0], start) || !ParseNumber(arguments[1], size)) return false;
  if (size == 0) size = start == 0xFFFFFFFFu ? 1 : 0xFFFFFFFFu - start;
  return true;
}

int List(QFBank &bank)
{
  AutoArray<const QFBankEntry *> entries;
  bank.GetEntriesInBankOrder(entries);
  for (const QFBankEntry *entry : entries)
    std::printf("%s\t%u\t%u\n", entry->name.Data(), static_cast<unsigned>(entry->unpackedSize),
                static_cast<unsigned>(entry->packingMethod));
  return std::fflush(stdout) == 0 ? 0 : Fail("write to standard output failed");
}

int Cat(QFBank &bank, const char *bankPath, const char *name)
{
  std::string key(name);
  for (char &c : key)
    if (c == '/') c = '\\';
  if (bank.FindEntry(key.c_str()).IsEmpty()) return Fail(std::string("no entry ") + name + " in " + bankPath);
  QIFStreamB in;
  in.OpenInBank(bank, key.c_str());
  if (in.Fail()) return Fail(std::string("cannot read entry ") + name + " of " + bankPath);
  static char chunk[65536];
  for (;;)
  {
    int n = in.Read(chunk, sizeof(chunk));
    if (n > 0 && std::fwrite(chunk, 1, static_cast<size_t>(n), stdout) != static_cast<size_t>(n))
      return Fail("write to standard output failed");
    if (n < static_cast<int>(sizeof(chunk))) break;
  }
  if (in.GetError() != LSOK)
    return Fail(std::string("cannot read entry ") + name + " of " + bankPath + ": " + LSErrorText(in.GetError()));
  return std::fflush(stdout) == 0 ? 0 : Fail("write to standard output failed");
}
static int Run(int argc, char **argv)
{
  if (argc < 3) return Usage();
  bool list = std::strcmp(argv[1], "list") == 0, cat = std::strcmp(argv[1], "cat") == 0;
  int fixed = list ? 3 : cat ? 4 : 0;
  if (!fixed || (argc != fixed && argc != fixed + 2)) return Usage();
  // Without OFFSET SIZE the whole file: a region of size 0 is the whole file.
  unsigned start = 0, size = 0;
  if (argc == fixed + 2 && !ParseRegion(argv + fixed, start, size)) return Usage();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const char *path = argv[2];
  QFBank bank;
  if (!bank.OpenPart(path, nullptr, nullptr, start, size) || !bank.Load())
    return Fail(std::string("cannot read bank ") + path);
  return list ? List(bank) : Cat(bank, path, argv[3]);
}
} // namespace

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
