// setuppack: writes the binary parts of a setup package.
//
//   setuppack bank OUT (stored|packed NAME FILE)...   a bank archive: each FILE as the entry
//                                                     NAME, stored or LZSS-packed
//   setuppack filelist OUT (NAME VOLUME VALUE)...     the "SETUP_FILE_LIST" resource's bytes
//   setuppack append MODULE VOLUME...                 appends the volume files to MODULE, then
//                                                     their "BANK" size table
//   setuppack crc (NAME FILE)...                      one "setup.crc" line per file: NAME, a
//                                                     blank, the CRC-32 of FILE in hexadecimal
//
// Exit status: 0 when done; 1, with a message on standard error, when a file cannot be read or
// written; 2 for a wrong command line.
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Setup/Setup/Formats/crc32.hpp"
#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"
#include "tools/bankwriter/bankWriter.hpp"
#include "tools/common/toolFrame.hpp"

namespace
{
int Usage()
{
  std::fprintf(stderr,
    "usage: setuppack bank OUT (stored|packed NAME FILE)...\n"
    "       setuppack filelist OUT (NAME VOLUME VALUE)...\n"
    "       setuppack append MODULE VOLUME...\n"
    "       setuppack crc (NAME FILE)...\n");
  return 2;
}

int Fail(const std::string &message)
{
  std::fprintf(stderr, "setuppack: %s\n", message.c_str());
  return 1;
}

bool ReadFile(const char *path, std::string &bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const char *path, const std::string &bytes, bool append = false)
{
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

/// A whole decimal number in [min, max]; false for anything else.
bool ParseNumber(const char *text, long min, long max, long &value)
{
  char *end = nullptr;
  value = std::strtol(text, &end, 10);
  return *text && !*end && value >= min && value <= max;
}

int MakeBank(int argc, char **argv)
{
  if (argc < 3 || (argc - 3) % 3 != 0) return Usage();
  BankWriter bank;
  for (int i = 3; i < argc; i += 3)
  {
    bool packed = std::strcmp(argv[i], "packed") == 0;
    if (!packed && std::strcmp(argv[i], "stored") != 0) return Usage();
    std::string bytes;
    if (!ReadFile(argv[i + 2], bytes)) return Fail(std::string("cannot read ") + argv[i + 2]);
    if (packed)
      bank.Packed(argv[i + 1], bytes);
    else
      bank.Stored(argv[i + 1], bytes);
  }
  return WriteFile(argv[2], bank.Build()) ? 0 : Fail(std::string("cannot write ") + argv[2]);
}

int MakeFileList(int argc, char **argv)
{
  if (argc < 3 || (argc - 3) % 3 != 0) return Usage();
  AutoArray<FileListEntry> list;
  for (int i = 3; i < argc; i += 3)
  {
    long volume = 0, value = 0;
    if (!ParseNumber(argv[i + 1], 0, 255, volume) || !ParseNumber(argv[i + 2], INT32_MIN, INT32_MAX, value))
      return Usage();
    FileListEntry entry;
    entry.name = argv[i];
    entry.volume = static_cast<uint8_t>(volume);
    entry.value = static_cast<int32_t>(value);
    list.Append(entry);
  }
  return WriteFile(argv[2], WriteFileList(list)) ? 0 : Fail(std::string("cannot write ") + argv[2]);
}

int AppendVolumes(int argc, char **argv)
{
  if (argc < 3) return Usage();
  AutoArray<int> sizes;
  for (int i = 3; i < argc; ++i)
  {
    std::string bytes;
    if (!ReadFile(argv[i], bytes)) return Fail(std::string("cannot read ") + argv[i]);
    if (!WriteFile(argv[2], bytes, true)) return Fail(std::string("cannot write ") + argv[2]);
    sizes.Append(static_cast<int>(bytes.size()));
  }
  return WriteFile(argv[2], WriteBankVolumeTrailer(sizes), true) ? 0 : Fail(std::string("cannot write ") + argv[2]);
}

int CrcLines(int argc, char **argv)
{
  if ((argc - 2) % 2 != 0) return Usage();
  CCrc32 crc;
  for (int i = 2; i < argc; i += 2)
  {
    std::string bytes;
    if (!ReadFile(argv[i + 1], bytes)) return Fail(std::string("cannot read ") + argv[i + 1]);
    std::fputs(CrcListLine(argv[i], crc.Compute(bytes.data(), bytes.size())).c_str(), stdout);
  }
  return 0;
}
} // namespace

static int Run(int argc, char **argv)
{
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "bank") == 0) return MakeBank(argc, argv);
  if (std::strcmp(argv[1], "filelist") == 0) return MakeFileList(argc, argv);
  if (std::strcmp(argv[1], "append") == 0) return AppendVolumes(argc, argv);
  if (std::strcmp(argv[1], "crc") == 0) return CrcLines(argc, argv);
  return Usage();
}

int main(int argc, char **argv)
{
  ToolFrame &frame = ToolFrame::Install(argc, argv);
  return frame.Exit(Run(argc, argv));
}
