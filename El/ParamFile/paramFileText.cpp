// Reading configuration text by name: preprocessing, the file-level parse, re-parse and line lists.
#include <cstring>

#include "El/ParamFile/configTokens.hpp"
#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileText.hpp"
#include "El/PreprocC/preprocHooks.hpp"
#include "El/QStream/qFBank.hpp"
#include "El/QStream/qFStreamB.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qPreprocessedStream.hpp"
#include "Es/Strings/formatText.hpp"

namespace
{
/// Results of the text reads.
enum TextResult
{
  TextOK = 0,
  TextReadError = 2,
  TextSyntaxError = 3,
  TextUpdateFailed = 12,
};

/// Room for one line of a line list (longer lines keep their first 4095 chars).
constexpr int LineListBufferSize = 4096;

CPreprocessorFunctions ParamFilePreprocessorDefault;

/// The result of a read whose stream failed: its error code, or the read error when the
/// stream gave none (a failure never reads as success).
int StreamFailure(const QIStream &in) { return in.GetError() != LSOK ? static_cast<int>(in.GetError()) : static_cast<int>(TextReadError); }

/// Preprocesses `name` (from `bank` when given) with line markers into `out`.
bool Preprocess(QOStrStream &out, QFBank *bank, const char *name)
{
  PreprocessorOptions options;
  options.lineMarkers = true;
  if (bank) return GParamFilePreprocessor->PreprocessBankFile(&out, bank, name, &options);
  return GParamFilePreprocessor->PreprocessFile(&out, name, &options);
}

/// A stream that reads what the preprocessor wrote, counting lines for messages.
QIPreprocessedStream *OpenPreprocessed(const QOStrStream &out)
{
  auto *text = new QIStrStream;
  text->InitFromOutput(out);
  return new QIPreprocessedStream(text);
}
} // namespace

PreprocessorFunctions *GParamFilePreprocessor = &ParamFilePreprocessorDefault;

bool ParamFile::Parse(const char *name, IParamClassSource *source, void *a, void *b)
{
  int result = ParseBin(name, source, a, b);
  if (result == 1) return ParseText(name, source, a, b) == TextOK;
  return result == 0;
}

bool ParamFile::ParseFromBank(QFBank &bank, const char *name, void *a, void *b)
{
  int result = ParseBinFromBank(bank, name, a, b);
  if (result == 1) return ParseTextFromBank(bank, name, a, b) == TextOK;
  return result == 0;
}

/// The text read shared by ParseText and ParseTextFromBank.
static int ParseTextFrom(ParamFile &file, QFBank *bank, const char *name, IParamClassSource *source, void *a, void *b)
{
  RStringBanked fileName(name);
  file.SetName(fileName);
  bool exists = bank ? bank->FileExists(name) : FileExist(name);
  if (!exists) return TextOK;
  QOStrStream out;
  if (!Preprocess(out, bank, name)) return TextSyntaxError;
  std::unique_ptr<QIPreprocessedStream> in(OpenPreprocessed(out));
  int result = file.ParseStream(*in, source, a, b);
  file.SetName(fileName); // the parse cleared the file, name included
  if (in->Fail()) result = StreamFailure(*in);
  return result;
}

int ParamFile::ParseText(const char *name, IParamClassSource *source, void *a, void *b)
{
  return ParseTextFrom(*this, nullptr, name, source, a, b);
}

int ParamFile::ParseTextFromBank(QFBank &bank, const char *name, void *a, void *b)
{
  CountedRef<IParamClassSource> source(new ParamClassOwnerNoUnload(name, name));
  return ParseTextFrom(*this, &bank, name, source, a, b);
}

int ParamFile::ParseStream(QIStream &in, IParamClassSource *source, void *a, void *b)
{
  CountedRef<IParamClassSource> kept(source);
  Clear();
  SetEvaluator(GEvaluatorFunctions->CreateEvaluator(a, b, true));

  BeginEvaluation();
  int result = ParseBody(in, this);
  EndEvaluation();
  SetFile(this);

  if (kept && kept->CanUnload())
  {
    FrameLogText("Strange - source %s of .cpp file can unload", kept->GetDebugName().Data());
    kept = new ParamClassOwnerIndirectNoUnload(kept);
  }
  SetSource(kept);

  if (in.Fail()) return TextReadError;
  if (!in.Eof())
  {
    FrameReportWarning("Config %s: some input after EndOfFile.", GetName().Data());
    return TextSyntaxError;
  }
  return result;
}

int ParamFile::ReparseAndUpdate(void *a, void *b)
{
  ParamFile fresh;
  int result = fresh.ParseText(GetName(), GetSource(), a, b);
  if (result != TextOK) return result;
  SetEvaluator(fresh.ReleaseEvaluator());
  if (!Update(fresh)) return TextUpdateFailed;
  SetFile(this);
  return TextOK;
}

int ParamFile::ParseLineListFile(const char *name, void *a, void *b)
{
  SetName(RStringBanked(name));
  if (!FileExist(name)) return TextOK;
  QOStrStream out;
  if (!Preprocess(out, nullptr, name)) return TextSyntaxError;
  std::unique_ptr<QIPreprocessedStream> in(OpenPreprocessed(out));
  ParseLineList(*in, a, b);
  return in->Fail() ? StreamFailure(*in) : TextOK;
}

int ParamFile::ParseLineList(QIStream &in, void *a, void *b)
{
  SetEvaluator(GEvaluatorFunctions->CreateEvaluator(a, b, true));
  char line[LineListBufferSize];
  int kept = 0;
  do
  {
    in.ReadLine(line, sizeof(line));
    if (line[0] == 0 || line[0] == '#') continue;
    int end = static_cast<int>(std::strlen(line));
    while (end > 0 && IsConfigSpace(static_cast<unsigned char>(line[end - 1]))) --end;
    line[end] = 0;
    const char *text = line;
    while (IsConfigSpace(static_cast<unsigned char>(*text))) ++text;

    RString name = FormatText("Line%d", ++kept);
    if (FindIndex(name) >= 0)
    {
      ReportConfigError(in, "%s: Member already defined.", GetContext(name).Data());
      continue;
    }
    auto *entry = new ParamValueSpec<ParamRawValue>(name);
    entry->SetValue(RString(text));
    AddEntry(entry);
  } while (!in.Eof() && !in.Fail());
  Compact();
  SetSource(new ParamClassOwnerNoUnload("", ""));
  return TextOK;
}
