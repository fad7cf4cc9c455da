// Helpers for the parser, writer and binarized tests: text and bytes in, text and bytes out.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "El/ParamFile/paramFile.hpp"
#include "El/ParamFile/paramFileContext.hpp"
#include "El/QStream/qOStream.hpp"
#include "El/QStream/qPreprocessedStream.hpp"

/// Parses `text` as preprocessed configuration text (no preprocessor run) into `file`.
inline int ParseConfigText(ParamFile &file, const std::string &text, const char *name = "test.cpp")
{
  QIPreprocessedStream in(new QIStrStream(text.data(), static_cast<int>(text.size())));
  in.SetSourcePosition(name, 1);
  int result = file.ParseStream(in);
  file.SetName(RStringBanked(name));
  return result;
}

/// What a memory output stream holds.
inline std::string OutputText(const QOStream &out)
{
  QIStreamBufferPos data = out.GetData();
  return std::string(data.Data() ? data.Data() : "", static_cast<size_t>(data.size));
}

/// The file's text form with line feeds as line ends.
inline std::string SavedText(ParamFile &file)
{
  QOStrStream out;
  file.SaveText(out, 0, "\n");
  return OutputText(out);
}

/// The file's binarized bytes.
inline std::vector<unsigned char> SavedBytes(ParamFile &file)
{
  QOStrStream out;
  file.SaveBinStream(out);
  std::string text = OutputText(out);
  return std::vector<unsigned char>(text.begin(), text.end());
}

/// Loads binarized bytes into `file`; the result code of the load.
inline int LoadBytes(ParamFile &file, const std::vector<unsigned char> &bytes)
{
  QIStrStream in(bytes.data(), static_cast<int>(bytes.size()));
  ParamFileContext context(true);
  return file.ParseBinStream(in, nullptr, context);
}

/// Writes `bytes` to the file `name` in the test's scratch folder.
inline void WriteFileBytes(const char *name, const std::string &bytes)
{
  std::FILE *f = std::fopen(name, "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

/// The bytes of the file `name`; empty when it cannot be read.
inline std::string FileText(const char *name)
{
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
