// Loading the installation script: resource or file, signature check, lines and fields.
#include <string>
#include <vector>

#include "El/QStream/qStream.hpp"
#include "Es/Framework/appFrame.hpp"
#include "Setup/Setup/Texts/localize.hpp"
#include "Setup/Setup/Script/scriptPublicKey.hpp"
#include "Setup/Setup/Script/scriptSignature.hpp"
#include "Setup/Setup/Formats/scriptText.hpp"
#include "Setup/Setup/State/setupObject.hpp"
#include "Setup/Common/textConvert.hpp"

namespace
{
/// The script's resource name, and the extension of its signature (resource and file).
const char ScriptResource[] = "setup.dat";
const char SignatureResource[] = "setup.dat.vxsign";
const wchar_t SignatureExtension[] = L".vxsign";
/// Signature records older than this do not sign scripts.
constexpr int MinScriptSignatureVersion = 2;

/// "File not found" for a file that is not there, "Cannot read" for one that is.
void ReportUnreadable(CSetupObject &setup, const CStringW &path)
{
  if (setup._platform.PathExists(path))
    setup.ReportFileReadError(path, true);
  else
    setup.ReportFileNotFound(path, true);
}

/// Reads a signature record from `size` bytes; a damaged record is left empty (it never verifies).
void ReadSignature(DataSignature &signature, const void *bytes, int size)
{
  QIStrStream in(bytes, size);
  if (!signature.Load(in)) signature.Release();
}
} // namespace

bool CSetupObject::CarriesOwnScript()
{
  int size = 0;
  return _dataModulePath.IsEmpty() && _platform.LoadSetupResource(_dataModulePath, ScriptResource, size);
}

bool CSetupObject::LoadScript()
{
  int size = 0;
  const void *resource = _platform.LoadSetupResource(_dataModulePath, ScriptResource, size);
  DataSignature signature;
  bool hasSignature = false;
  int signatureSize = 0;
  if (const void *bytes = _platform.LoadSetupResource(_dataModulePath, SignatureResource, signatureSize))
  {
    ReadSignature(signature, bytes, signatureSize);
    hasSignature = true;
  }

  std::string file;
  const char *script = static_cast<const char *>(resource);
  if (!resource)
  {
    // A data module named on the command line that is not there is what is missing, not the
    // script beside the program.
    if (!_dataModulePath.IsEmpty() && !_platform.PathExists(_dataModulePath))
    {
      ReportFileNotFound(_dataModulePath, true);
      return false;
    }
    CStringW signaturePath = _scriptPath + SignatureExtension;
    if (!_platform.CanOpenForRead(_scriptPath))
    {
      ReportUnreadable(*this, _scriptPath);
      return false;
    }
    std::string signatureBytes;
    if (!_platform.CanOpenForRead(signaturePath) || !_platform.ReadWholeFile(signaturePath, signatureBytes))
    {
      ReportUnreadable(*this, signaturePath);
      return false;
    }
    ReadSignature(signature, signatureBytes.data(), static_cast<int>(signatureBytes.size()));
    hasSignature = true;
    if (!_platform.ReadWholeFile(_scriptPath, file) || file.empty())
    {
      ReportFileReadError(_scriptPath, true);
      return false;
    }
    script = file.data();
    size = static_cast<int>(file.size());
  }

  FrameLogText("%s", ScriptKeyOrigin);
  UseBuiltInScriptKey(signature);
  if (!hasSignature || signature.version < MinScriptSignatureVersion ||
      VerifyScriptSignature(script, size, signature) != ScriptSignatureOk)
  {
    // An unsigned script is not read at all: nothing of it may act (no extraction, no program).
    ReportFileReadError(_scriptPath, true);
    _result = ResultError;
    return false;
  }
  signature.Release();

  int bom = GetBOMLength(script, size);
  std::vector<std::string> lines;
  CutScriptLines(script + bom, size - bom, lines);
  _scriptLines.clear();
  _lineFields.clear();
  for (const std::string &line : lines) _scriptLines.push_back(Utf8ToWide(line.data(), static_cast<int>(line.size())));
  for (int i = 0; i < static_cast<int>(_scriptLines.size()); ++i)
  {
    SplitScriptLine(i);
    ExpandMacros(_scriptLines[i], false);
  }
  return true;
}

void CSetupObject::SplitScriptLine(int line)
{
  _lineFields.emplace_back();
  CStringWArray &fields = _lineFields.back();
  CStringW rest = _scriptLines[line], head;
  while (::SplitAtColon(rest, head, rest))
  {
    ExpandMacros(head, false);
    fields.push_back(head);
  }
  ExpandMacros(rest, false);
  fields.push_back(rest);
}
