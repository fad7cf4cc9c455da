// The script's item lines: files, folders, shortcuts, run-after programs and pictures.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <memory>

#include "Setup/Setup/Formats/crcList.hpp"
#include "Setup/Setup/Script/scriptCommands.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"

namespace
{
/// Fields that F, D, X and P lines need (with the command).
constexpr int ItemLineFields = 3;

/// The fields of an F or D line after its option letters.
struct ItemFields
{
  bool noLog = false;   ///< N: recorded in no log (D lines)
  CStringW baseFolder;  ///< P: from the folder macro
  CStringW source;      ///< first field after the options' fields
  CStringW destination; ///< the next one (or the rest of the line without C)
  CStringW condition;   ///< C: the rest of the line
};

/// Reads the options N (folders only), P and C, in that order, each only in its place.
bool ReadItemFields(CSetupObject &setup, const ScriptLine &line, bool folder, ItemFields &out)
{
  if (line.FieldCount() < ItemLineFields) return false;
  int at = 1;
  if (folder && line.CharAt(0, at, true) == L'N')
  {
    out.noLog = true;
    ++at;
  }
  bool macro = line.CharAt(0, at, true) == L'P';
  if (macro) ++at;
  bool condition = line.CharAt(0, at, true) == L'C';
  int field = 1;
  if (macro)
  {
    out.baseFolder = setup.ResolveFolderMacro(line.GetField(1), line.GetField(2));
    field = 3;
  }
  out.source = line.GetField(field);
  if (condition)
  {
    out.destination = line.GetField(field + 1);
    out.condition = line.JoinFields(field + 2);
  }
  else
    out.destination = line.JoinFields(field + 1);
  return true;
}

/// A file item of the current disc, its volume from the file list.
std::unique_ptr<CSetupFileItem> NewFileItem(CSetupObject &setup, const CStringWArray *logs, const CStringW &source,
  const CStringW &destination)
{
  auto item = std::make_unique<CSetupFileItem>(logs);
  item->_source = source;
  item->_destination = destination;
  item->_volume = static_cast<uint8_t>(setup.GetFileListVolume(source));
  item->_disc = setup._currentDisc;
  return item;
}

/// `value` as an int64: NaN gives 0, values beyond the type's range its limits.
int64_t SaturatedInt64(double value)
{
  constexpr double limit = 9.2e18; // just below 2^63
  if (std::isnan(value)) return 0;
  if (value <= -limit) return std::numeric_limits<int64_t>::min();
  if (value >= limit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(value);
}
} // namespace

void ParseFileLine(CSetupObject &setup, const ScriptLine &line, bool extra)
{
  ItemFields fields;
  if (extra)
  {
    if (line.FieldCount() < ItemLineFields) return;
    fields.source = line.GetField(1);
    fields.destination = line.JoinFields(2);
  }
  else if (!ReadItemFields(setup, line, false, fields))
    return;
  auto item = NewFileItem(setup, extra ? nullptr : &setup._currentLogs, fields.source, fields.destination);
  item->_condition = fields.condition;
  item->_baseFolder = fields.baseFolder;
  setup._fileItems.Add(std::move(item));
}

void ParseFolderLine(CSetupObject &setup, const ScriptLine &line)
{
  ItemFields fields;
  if (!ReadItemFields(setup, line, true, fields)) return;
  const CStringWArray noLogs;
  const CStringWArray &logs = fields.noLog ? noLogs : setup._currentLogs;
  int position = setup._fileItems.GetSize();
  if (!setup._currentDisc)
  {
    setup.ExpandFolderItem(logs, setup._setupFolder, fields.source, fields.destination, nullptr, position,
      fields.condition, fields.baseFolder);
    return;
  }
  setup.LoadFileList();
  if (setup._fileList.Size() > 0)
  {
    // Listed sources of a disc lie in the folder named like the disc beside the setup program.
    setup.ExpandFolderItem(logs, setup._setupFolder, setup._currentDisc->_label + L"\\" + fields.source,
      fields.destination, nullptr, position, fields.condition, fields.baseFolder);
    return;
  }
  auto item = std::make_unique<CSetupFileItem>(&logs);
  item->_source = fields.source;
  item->_destination = fields.destination;
  item->_disc = setup._currentDisc;
  item->_isFolder = true;
  item->_condition = fields.condition;
  item->_baseFolder = fields.baseFolder;
  setup._fileItems.Add(std::move(item));
}

void ParseShortcutLine(CSetupObject &setup, const ScriptLine &line)
{
  bool hasArguments = false, hasCondition = false, desktop = false, hasIcon = false, hasIndex = false, sendTo = false;
  CStringW options = line.GetField(0).Mid(1);
  options.MakeUpper();
  for (int i = 0; i < options.GetLength(); ++i)
  {
    switch (options.GetAt(i))
    {
    case L'A': hasArguments = true; break;
    case L'C': hasCondition = true; break;
    case L'D': desktop = true; break;
    case L'I': hasIcon = true; break;
    case L'L': hasIndex = true; break;
    case L'T': sendTo = true; break;
    default: break;
    }
  }
  auto item = std::make_unique<CSetupFileItem>(&setup._currentLogs);
  int field = 1;
  if (hasCondition) item->_condition = line.GetField(field++);
  item->_source = line.GetField(field++);
  if (hasArguments) item->_arguments = line.GetField(field++);
  item->_destination = line.GetField(field++);
  if (hasIcon) item->_icon = line.GetField(field++);
  if (hasIndex && field < line.FieldCount()) item->_iconIndex = static_cast<int32_t>(std::wcstol(line.GetField(field), nullptr, 10));
  COwnedArray<CSetupFileItem> &list = sendTo ? setup._sendToShortcuts : desktop ? setup._desktopShortcuts : setup._startMenuShortcuts;
  list.Add(std::move(item));
}

void ParseRunAppSetting(CSetupObject &setup, const ScriptLine &line)
{
  CStringW source = line.GetField(2);
  CStringW destination = StripCompressionSuffix(source);
  // Its copy is deleted once it has run; the logs name it all the same, so that a run killed
  // while the program runs leaves nothing that its log does not name.
  setup._fileItems.Add(NewFileItem(setup, &setup._currentLogs, source, destination));
  auto run = std::make_unique<CSetupFileItem>();
  run->_destination = destination;
  run->_arguments = line.GetField(3);
  run->_condition = line.GetField(4);
  setup._runApps.Add(std::move(run));
}

void ParsePictureLine(CSetupObject &setup, const ScriptLine &line)
{
  if (line.FieldCount() < ItemLineFields) return;
  auto picture = std::make_unique<CPictureItem>();
  CStringW name = line.GetField(1);
  picture->_path = setup._setupFolder + name;
  setup.ExtractThirdPartyData();
  picture->_bitmap = setup._platform.LoadBitmapFile(GetInstallerTempFolder(setup._platform, GProductName) + L"\\" + name);
  if (!picture->_bitmap) picture->_bitmap = setup._platform.LoadBitmapFile(picture->_path);
  // A weight that holds no number counts as 0.
  float weight = 0;
  if (std::swscanf(line.JoinFields(2), L"%f", &weight) == 1) picture->_weight = weight;
  setup._pictures.Add(std::move(picture));
}

void PlacePictures(CSetupObject &setup)
{
  int count = setup._pictures.GetSize();
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += setup._pictures[i]->_weight;
  // Weights that add up to nothing (or to no number) share the copying equally.
  bool equal = !(sum > 0) || !std::isfinite(sum);
  if (equal) sum = count;
  double factor = static_cast<double>(setup._totalSize) / sum;
  double acc = 0;
  for (int i = 0; i < count; ++i)
  {
    CPictureItem &picture = *setup._pictures[i];
    picture._threshold = SaturatedInt64(acc * factor + 0.5);
    acc += equal ? 1.0 : picture._weight;
  }
}
