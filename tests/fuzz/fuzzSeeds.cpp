// fuzzseeds FOLDER: writes the seeds of every fuzz target into FOLDER/<target>, made by the
// project's own writers (banks, LZSS, serialization, configuration, signature records, logs)
// and, for the formats only outside libraries write, by zlib, liblzma and lzo2.
#include <lzma.h>
#include <lzo/lzo1x.h>
#include <sys/stat.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "El/QStream/bankFormat.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/serializeBin.hpp"
#include "El/QStream/ssCompress.hpp"
#include "El/Stringtable/stringtableBinFormat.hpp"
#include "Setup/Common/uninstallLog.hpp"
#include "Setup/Setup/Formats/fileList.hpp"
#include "Setup/Setup/Formats/volumeTable.hpp"
#include "tests/Bank/bankTestSupport.hpp"
#include "tools/bankwriter/bankWriter.hpp"
#include "El/ParamFile/configNesting.hpp"
#include "tests/ParamFile/baseChain.hpp"
#include "tests/ParamFile/configTestHelpers.hpp"
#include "tests/Setup/packedBytes.hpp"
#include "tests/Stringtable/stringtableBinBytes.hpp"
#include "tests/fuzz/fuzzSupport.hpp"
#include "tests/fuzz/scriptSigning.hpp"
#include "tests/support/collidingNames.hpp"
#include "tests/support/doublingMacros.hpp"

namespace
{
// The root folder, taken from the command line. Each target gets a subfolder under it.
std::string Folder;
// Once set, it stays set: by a failed write in Seed, or by a configuration text that does not
// parse. main then returns 1.
bool Failed = false;

std::string Contents(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  // Null data is replaced by an empty literal, because std::string may not be built from a null
  // pointer.
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}

/// Writes one seed of `target`.
void Seed(const char *target, int number, const std::string &bytes)
{
  std::string folder = Folder + "/" + target;
  // The result is ignored, so an existing folder is fine; a real failure shows up when fopen
  // fails.
  mkdir(folder.c_str(), 0777);
  // Files are named seed-0, seed-1, …, and an earlier run's files with the same names are
  // overwritten.
  std::string path = folder + "/seed-" + std::to_string(number);
  std::FILE *file = std::fopen(path.c_str(), "wb");
  // A failed open or short write only marks the run as failed; the remaining seeds are still
  // written.
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) Failed = true;
  if (file) std::fclose(file);
}

void Seeds(const char *target, const std::vector<std::string> &seeds)
{
  // Seed numbers are the positions in `seeds`.
  for (size_t i = 0; i < seeds.size(); ++i) Seed(target, static_cast<int>(i), seeds[i]);
}

/// Some text with repeats, for the codecs.
std::string SampleText(int size)
{
  std::string text;
  // Lines cycle through 37 numbers and 0 to 4 trailing x's, which gives the codecs repeats to
  // find. A size of 0 skips the loop.
  for (int i = 0; static_cast<int>(text.size()) < size; ++i)
    text += "line " + std::to_string(i % 37) + ": the quick brown fox " + std::string(static_cast<size_t>(i % 5), 'x') + "\n";
  // The resize cuts the last line to exactly `size` bytes.
  text.resize(static_cast<size_t>(size));
  return text;
}

// Low byte first, for example 5000 gives 0x88 then 0x13. Bits above 16 are lost.
std::string Little16(int value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; }

std::string Xz(const std::string &plain, uint32_t preset, bool alone)
{
  // `alone` writes the .lzma format through the preset's options; otherwise it writes an xz stream
  // with a CRC32 check. If the encoder cannot start, the result is an empty string.
  lzma_stream packer = LZMA_STREAM_INIT;
  lzma_options_lzma options;
  lzma_lzma_preset(&options, preset);
  if ((alone ? lzma_alone_encoder(&packer, &options) : lzma_easy_encoder(&packer, preset, LZMA_CHECK_CRC32)) != LZMA_OK)
    return std::string();
  // The output buffer is sized at the input plus 1024 bytes. A single LZMA_FINISH call fills it,
  // and only the bytes actually written are kept.
  std::string packed(plain.size() + 1024, '\0');
  packer.next_in = reinterpret_cast<const uint8_t *>(plain.data());
  packer.avail_in = plain.size();
  packer.next_out = reinterpret_cast<uint8_t *>(&packed[0]);
  packer.avail_out = packed.size();
  lzma_code(&packer, LZMA_FINISH);
  packed.resize(packed.size() - packer.avail_out);
  lzma_end(&packer);
  return packed;
}

std::string Lzss(const std::string &plain)
{
  QOStrStream out;
  // The block is raw LZSS without a size; the lzss seeds prepend the plain size with Little16.
  SSCompress().EncodeBlock(out, plain.data(), static_cast<int>(plain.size()));
  return Contents(out);
}

std::string Lzo(const std::string &plain)
{
  // The work memory that lzo1x_999_compress needs, together with an output buffer sized for input
  // that does not shrink.
  std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
  std::string packed(plain.size() + plain.size() / 16 + 67, '\0');
  lzo_uint size = 0;
  lzo1x_999_compress(reinterpret_cast<const unsigned char *>(plain.data()), plain.size(),
                     reinterpret_cast<unsigned char *>(&packed[0]), &size, work.data());
  // The buffer is cut to the size the compressor reports.
  packed.resize(size);
  return packed;
}

/// Names enough to fill the first buckets of a map many times over, all of one unkeyed hash.
std::vector<std::string> SeedNames(const std::string &prefix) { return CollidingNames(256, prefix); }

// 256 entries, each holding "x", whose names are the colliding names under "dir\\".
std::string CollidingBank()
{
  BankWriter writer;
  for (const std::string &name : SeedNames("dir\\")) writer.Stored(name, "x");
  return writer.Build();
}

void BankSeeds()
{
  // The coder must be registered before the "xortest" bank's header list and entry are coded.
  XorCoder::Register();
  XorCoder coder;
  std::string text = SampleText(3000);
  // The seeds are: plain entries; properties with stored and packed data; packed plus empty with
  // an order flag; coded; versioned without a trailer; and colliding names.
  Seeds("bank", {
    BankWriter().Stored("a.txt", "abc").Stored("dir/b.txt", "hello").Build(),
    BankWriter().Property("prefix", "data").Property("version", "1").Stored("a.txt", text).Packed("p.bin", text).Build(),
    BankWriter().Packed("packed.txt", text).Stored("empty", "").Order(1).Build(),
    BankWriter().Property("encryption", "xortest").CodeHeaderList(coder).Coded("c.txt", "coded", coder).Build(),
    BankWriter().Versioned().Stored("x", "1").NoTrailer().Build(),
    CollidingBank(),
  });
}

void CodecSeeds()
{
  std::string text = SampleText(5000);
  // The last gzip and xz seeds are two complete streams one after the other.
  Seeds("gzip", {GzipOf(text), GzipOf(""), GzipOf(text.substr(0, 100)), GzipOf("a") + GzipOf("b")});
  // Small dictionaries: each run allocates the whole dictionary its header names (the reproducer
  // of the memory limit asks for 4 GiB), and large ones only slow the search down.
  Seeds("xz", {Xz(text, 1, false), Xz(text, 0, true), Xz("", 1, false), Xz("x", 0, false) + Xz("y", 1, false)});
  // Each lzss and lzo seed is a 16-bit plain size followed by the packed bytes, for example 300
  // then 300 packed 'z's.
  Seeds("lzss", {Little16(5000) + Lzss(text), Little16(1) + Lzss("a"), Little16(300) + Lzss(std::string(300, 'z'))});
  Seeds("lzo", {Little16(5000) + Lzo(text), Little16(1) + Lzo("a"), Little16(300) + Lzo(std::string(300, 'z')),
                Little16(20) + Lzo(text.substr(0, 20))});
}

void SerializerSeeds()
{
  std::vector<std::string> seeds;
  // Variant 2 uses LZO and versions run 1 to 3. The final block holds 0, 64 or 128 bytes, and only
  // variant 1 sets the block's flag.
  for (int variant = 0; variant < 3; ++variant)
  {
    QOStrStream out;
    SerializeBinStream f(&out);
    f.SetUseLzo(variant == 2);
    f.TransferVersion(variant + 1, variant + 1);
    unsigned char byte = static_cast<unsigned char>(variant);
    f.TransferByte(byte);
    int number = 1234 + variant;
    f.TransferInt(number);
    RString text("text");
    f.TransferString(text);
    RStringBanked banked("banked");
    f.TransferStringBanked(banked);
    AutoArray<int> numbers;
    for (int i = 0; i < 3 + variant; ++i) numbers.Append(i * 7);
    f.TransferIntArray(numbers);
    AutoArray<RString> texts;
    texts.Append(RString("one"));
    texts.Append(RString("two"));
    f.TransferStringArray(texts);
    int items = 1;
    f.TransferInt(items);
    f.TransferInt(number);
    f.TransferString(text);
    std::string block = SampleText(byte * 64);
    f.TransferBlock(&block[0], static_cast<int>(block.size()), (byte & 1) != 0);
    seeds.push_back(Contents(out));
  }
  Seeds("serializer", seeds);
}

void TextSeeds()
{
  std::string utf16le = "\xFF\xFE";
  std::string utf16be = "\xFE\xFF";
  // Each byte is widened on its own, so the two UTF-8 bytes of é become two UTF-16 units.
  for (char c : std::string("two\r\nlines \xC3\xA9"))
  {
    utf16le += std::string{c, 0};
    utf16be += std::string{0, c};
  }
  utf16le += std::string("\x3D\xD8\x00\xDE", 4); // a surrogate pair
  Seeds("textLines", {"one\ntwo\r\nthree\rfour", std::string(400, 'l') + "\n" + "short\n", "\xEF\xBB\xBFutf-8\n", utf16le,
                      utf16be, "no line end"});

  // The CSV covers a language header, a comment row, quoted fields with doubled quotes and a line
  // break, and a macro name as a value.
  const char *csv = "LANGUAGE,English,Czech,\n"
                    "COMMENT,ignored,ignored\n"
                    "STR_HELLO,Hello,Ahoj\n"
                    "STR_QUOTED,\"Say \"\"hi\"\", friend\",\"Two\nlines\"\n"
                    "STR_MACRO,MACRO_TEXT,\n";
  // The seeds are: the plain table; one that defines the macro; an #include with text after a NUL
  // byte; doubling arguments; and a table of colliding keys.
  Seeds("stringtableCsv", {csv, std::string("#define MACRO_TEXT Expanded\n") + csv,
                           std::string("#include \"b\"\n") + csv + std::string(1, '\0') + "STR_B,From b,Z b\n",
                           "LANGUAGE,English\n" + DoublingArguments(20), StringtableCsvText(SeedNames("STR_"))});

  QOStrStream out;
  SerializeBinStream f(&out);
  int magic = StringtableBin::Magic;
  f.TransferInt(magic);
  AutoArray<RString> languages;
  languages.Append(RString("English"));
  languages.Append(RString("Czech"));
  f.TransferStringArray(languages);
  int offsetCount = 2;
  f.TransferInt(offsetCount);
  // Two offsets are reserved here. Each is patched just before its language's strings are written,
  // so the first points at English and the second at Czech.
  int offsets = f.ReserveOffset();
  int second = f.ReserveOffset();
  AutoArray<RString> keys;
  keys.Append(RString("STR_A"));
  keys.Append(RString("STR_B"));
  f.TransferStringArray(keys);
  f.PatchOffset(offsets);
  AutoArray<RString> english;
  english.Append(RString("A"));
  english.Append(RString("B"));
  f.TransferStringArray(english);
  f.PatchOffset(second);
  AutoArray<RString> czech;
  czech.Append(RString("Á"));
  czech.Append(RString("B"));
  f.TransferStringArray(czech);
  std::vector<std::string> names = SeedNames("STR_");
  // The second binary seed has colliding keys, each with the text "t".
  Seeds("stringtableBin", {Contents(out), StringtableBinBytes::File({"English"}, names, {std::vector<std::string>(names.size(), "t")})});
}

void PreprocSeeds()
{
  // The seeds cover macros with arguments, stringizing and pasting, conditionals, line joins,
  // chains of names, edge cases of empty arguments, doubling expansions and colliding names.
  Seeds("preproc", {
    "#define F(x, y) [x|y]\nF(1, F(2, 3))\n#ifdef DEFINED\nyes\n#else\nno\n#endif\n",
    "#include \"b\"\nafter __LINE__ __FILE__\n" + std::string(1, '\0') + "#define B 2\nB /* comment */ // line\n",
    "#define S(x) #x\n#define P(a, b) a##b\nS(text) P(con, cat)\n#undef S\n#ifndef S\nline \\\njoined\n#endif\n",
    "#define A B\n#define B C\n#define C end\nA \"A in a string\"\n",
    // Empty arguments, passed on empty through an outer call, a name given twice, one too many.
    "#define F(a, b, c) [a|b|c]\n#define G F(,,)\n#define H(x, y) F(x,,y)\nG H(,) F(,(,),)\n#define D(a, a) a\nD(1,)\nF(,,,)\n",
    // Expansions that double at every level, a few levels short of the limits of one run
    // (the reproducers hold ones past them).
    DoublingArguments(20),
    DoublingMacros(16, "", "##"),
    DefinesText(SeedNames("M")),
  });
}

// The config texts cover versions, inheritance, delete, forward declaration, nested arrays,
// expressions, enums, __EVAL, #line and deep nesting.
const char *ConfigTexts[] = {
  "version = 3;\nclass Base { access = 1; value = 1.5; text = \"quoted \"\"text\"\"\"; list[] = {1, 2.5, \"x\", {3, @expr}}; };\n"
  "class Derived: Base { value = 2; delete text; class Inner { x = db-10; }; };\nclass Declared;\n",
  "enum { A, B = 5, C };\nx = __EVAL(1 + 2);\ny = @1 + 2;\n#line 10 \"other.cpp\"\nz[] = {};\n",
  "class A { class B { class C { v[] = {{1}, {2, {3}}}; }; }; };\n",
};

void ConfigSeeds()
{
  std::vector<std::string> texts, binaries;
  std::vector<std::string> sources(std::begin(ConfigTexts), std::end(ConfigTexts));
  sources.push_back(ConfigValuesText(SeedNames("v")));
  for (const std::string &text : sources)
  {
    texts.push_back(text);
    ParamFile file;
    // Every text must parse; its binarized form becomes the matching configBin seed.
    if (ParseConfigText(file, text) != 0) Failed = true;
    std::vector<unsigned char> bytes = SavedBytes(file);
    binaries.emplace_back(bytes.begin(), bytes.end());
  }
  // The longest chain of bases the readers accept (the reproducers hold longer ones).
  texts.push_back(ChainText(ConfigMaxBaseChain - 1));
  ParamFile chain;
  // The same chain is built as a tree and binarized for configBin.
  BuildChain(chain, ConfigMaxBaseChain - 1);
  std::vector<unsigned char> chainBytes = SavedBytes(chain);
  binaries.emplace_back(chainBytes.begin(), chainBytes.end());
  Seeds("configText", texts);
  Seeds("configBin", binaries);
}

void SetupSeeds()
{
  const std::string script = "L:1\nQ:welcome:no\nQ:forceinstall:silent\nR:Software\\Maker\\Game\nI:C:\\Games\\Game\n"
                             "U:D:game.exe:Game:The Game\nF:game.exe:%(INSTALL_PATH)\\game.exe\n"
                             "Q:registry:Path:String:HKCU:Software\\Game:%(INSTALL_PATH)\\game.exe:x\nU:N\n";
  // The script seeds are plain, with a UTF-8 byte order mark, and a short one whose last field
  // holds a colon.
  Seeds("script", {script, "\xEF\xBB\xBF" + script, "L:1\nQ:version:1.5:Please update: now\nE:0:0:a.exe\n"});
  // Signed records of the full script and of an empty one.
  Seeds("signature", {SignScript(script), SignScript("")});

  AutoArray<FileListEntry> list;
  for (int i = 0; i < 3; ++i)
  {
    FileListEntry entry;
    entry.name = RString(("data\\file" + std::to_string(i) + ".bin").c_str());
    entry.value = i * 10;
    // The third entry's volume is 255; the others are 0 and 1.
    entry.volume = static_cast<uint8_t>(i == 2 ? 255 : i);
    list.Append(entry);
  }
  Seeds("fileList", {WriteFileList(list)});

  // The CRC list has hex values in both cases, a CRLF line and a line with no value.
  Seeds("crcList", {"game.exe 1A2B3C4D\ndata\\a.bin.gz deadbeef\r\nno-crc-here\n", "x.xz 0\n"});

  std::vector<std::string> modules;
  // Modules with 1 and 3 volumes: the text "MZ module bytes", then one small bank per volume, then
  // a trailer listing each bank's size.
  for (int volumes : {1, 3})
  {
    std::string module = "MZ module bytes";
    AutoArray<int> sizes;
    for (int v = 0; v < volumes; ++v)
    {
      std::string bank = BankWriter().Stored("v" + std::to_string(v), "volume").Build();
      module += bank;
      sizes.Append(static_cast<int>(bank.size()));
    }
    modules.push_back(module + WriteBankVolumeTrailer(sizes));
  }
  Seeds("volumeTable", modules);

  std::string log;
  for (const wchar_t *line : {L"The Game", L"D:c:\\game", L"D:c:\\game\\data", L"F:c:\\game\\game.exe",
                              L"F:c:\\game\\data\\a.bin", L"K:Software\\Maker\\Game", L"U:Software\\Maker\\Game:Path",
                              L"C:.gam", L"A:.gam:Game.File:", L"E:!game.exe:c:\\game\\readme.txt",
                              L"G:{01234567-89AB-CDEF-0123-456789ABCDEF}:c:\\game\\ge.dll", L"P:A:Maker\\Game",
                              L"W:c:\\game\\game.exe"})
    AppendUtf8Line(log, line);
  // Profile lines that name a configuration, change its folder and file, and add entries after.
  std::string profileLog;
  for (const wchar_t *line : {L"The Game", L"P:E:SaveDir", L"P:P:game.exe", L"P:M:c:\\game", L"P:E:OtherDir",
                              L"P:P:missing.cfg", L"P:M:c:\\game\\data", L"P:P:game.exe", L"P:M:c:\\game", L"P:E:SaveDir"})
    AppendUtf8Line(profileLog, line);
  // A finished log, as the setup program closes it, and one an earlier version's removal wrote
  // again and cut: its record allows 3 lines after it.
  std::string finished = log + "F:c:\\game\\uninstall.log\r\n";
  AppendClosingRecord(finished);
  std::string removing = "The Game\r\nF:c:\\game\\uninstall.log\r\n";
  AppendClosingRecord(removing);
  // ":3" goes two characters before the end of the closing record, and two lines follow it.
  removing.insert(removing.size() - 2, ":3");
  removing += "D:c:\\game\r\nF:c:\\game\\game.exe\r\n";
  Seeds("uninstallLog", {log, "\xEF\xBB\xBF" + log, "no line feed", profileLog, finished, removing});
}
} // namespace

int main(int argc, char **argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: fuzzseeds FOLDER\n");
    return 2;
  }
  InstallQuietFrame();
  Folder = argv[1];
  mkdir(Folder.c_str(), 0777);
  // LZO must be initialised before Lzo() compresses anything; if it fails, no seeds are written.
  if (lzo_init() != LZO_E_OK) return 1;
  BankSeeds();
  CodecSeeds();
  SerializerSeeds();
  TextSeeds();
  PreprocSeeds();
  ConfigSeeds();
  SetupSeeds();
  // The run still writes every seed it can, and only reports failure at the end.
  if (Failed) std::fprintf(stderr, "fuzzseeds: some seeds could not be written\n");
  return Failed ? 1 : 0;
}
