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
/// Room for one line of a line list (longer lines keep their first 4095 chars).
constexpr int LineListBufferSize = 4096;

CPreprocessorFunctions ParamFilePreprocessorDefault;

/// The result of a read whose stream failed: its error code, or the read error when the
/// stream gave none (a failure never reads as success).
int StreamFailure(const QIStream &in) { return in.GetError() != LSOK ? static_cast<int>(in.GetError()) : static_cast<int>(ParamFileReadError); }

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

bool ParamFile::Parse(const char *name, IParamClassSource *source, EvaluatorPassThrough pass)
{
  int result = ParseBin(name, source, pass);
  if (result == ParamFileNotBinarized) return ParseText(name, source, pass) == ParamFileOK;
  return result == ParamFileOK;
}

bool ParamFile::ParseFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass)
{
  int result = ParseBinFromBank(bank, name, pass);
  if (result == ParamFileNotBinarized) return ParseTextFromBank(bank, name, pass) == ParamFileOK;
  return result == ParamFileOK;
}

/// The text read shared by ParseText and ParseTextFromBank.
static int ParseTextFrom(ParamFile &file, QFBank *bank, const char *name, IParamClassSource *source, EvaluatorPassThrough pass)
{
  RStringBanked fileName(name);
  file.SetName(fileName);
  bool exists = bank ? bank->FileExists(name) : FileExist(name);
  if (!exists) return ParamFileOK;
  QOStrStream out;
  if (!Preprocess(out, bank, name)) return ParamFileSyntaxError;
  std::unique_ptr<QIPreprocessedStream> in(OpenPreprocessed(out));
  int result = file.ParseStream(*in, source, pass);
  file.SetName(fileName); // the parse cleared the file, name included
  if (in->Fail()) result = StreamFailure(*in);
  return result;
}

int ParamFile::ParseText(const char *name, IParamClassSource *source, EvaluatorPassThrough pass)
{
  return ParseTextFrom(*this, nullptr, name, source, pass);
}

int ParamFile::ParseTextFromBank(QFBank &bank, const char *name, EvaluatorPassThrough pass)
{
  CountedRef<IParamClassSource> source(new ParamClassOwnerNoUnload(name, name));
  return ParseTextFrom(*this, &bank, name, source, pass);
}

int ParamFile::ParseStream(QIStream &in, IParamClassSource *source, EvaluatorPassThrough pass)
{
  CountedRef<IParamClassSource> kept(source);
  Clear();
  SetEvaluator(GEvaluatorFunctions->CreateEvaluator(pass.a, pass.b, true));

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

  if (in.Fail()) return ParamFileReadError;
  // A body that failed stopped where its error was, which the error has reported with its
  // line: the input left behind it is no second error.
  if (result != ParamFileOK) return result;
  if (!in.Eof())
  {
    FrameReportWarning("Config %s: some input after EndOfFile.", GetName().Data());
    return ParamFileSyntaxError;
  }
  return result;
}

int ParamFile::ReparseAndUpdate(EvaluatorPassThrough pass)
{
  ParamFile fresh;
  int result = fresh.ParseText(GetName(), GetSource(), pass);
  if (result != ParamFileOK) return result;
  SetEvaluator(fresh.ReleaseEvaluator());
  if (!Update(fresh)) return ParamFileUpdateFailed;
  SetFile(this);
  return ParamFileOK;
}

int ParamFile::ParseLineListFile(const char *name, EvaluatorPassThrough pass)
{
  SetName(RStringBanked(name));
  if (!FileExist(name)) return ParamFileOK;
  QOStrStream out;
  if (!Preprocess(out, nullptr, name)) return ParamFileSyntaxError;
  std::unique_ptr<QIPreprocessedStream> in(OpenPreprocessed(out));
  ParseLineList(*in, pass);
  return in->Fail() ? StreamFailure(*in) : ParamFileOK;
}

int ParamFile::ParseLineList(QIStream &in, EvaluatorPassThrough pass)
{
  SetEvaluator(GEvaluatorFunctions->CreateEvaluator(pass.a, pass.b, true));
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
  return ParamFileOK;
}
