// The record a setup run keeps in its temporary installer folder of what it wrote there and of
// the games whose locks it holds (installerRunRecord.hpp).
#include "Es/Framework/appFrame.hpp"
#include "Setup/Common/installerRunRecord.hpp"
#include "Setup/Common/systemErrorText.hpp"
#include "Setup/Common/textConvert.hpp"
#include "Setup/Setup/State/setupGlobals.hpp"
#include "Setup/Setup/State/setupObject.hpp"

void CSetupObject::RecordInstallerRun(const CStringW *file)
{
  CStringW root = GetInstallerTempFolder(_platform, GProductName);
  if (root.IsEmpty()) return;
  std::string lines;
  if (_gamesLocked && !_lockedGamesRecorded && _platform.PathExists(root))
  {
    for (int i = 0; i < _logs.GetSize(); ++i) AppendRunRecordLine(lines, RunRecordGame, _logs[i]->_keyName);
    _lockedGamesRecorded = true;
  }
  if (file) AppendRunRecordLine(lines, RunRecordFile, *file);
  if (lines.empty()) return;
  // A file the record misses stays after a kill; the run itself deletes its folder whole.
  CStringW record = root + L"\\" + InstallerRunRecordName;
  // Appends go only to a file the run made itself: its first lines make it.
  if (!_platform.PathExists(record))
  {
    if (!_platform.WriteWholeFile(record, lines.data(), static_cast<int>(lines.size())))
      FrameLogError("Cannot write %s", WideToUtf8(record).Data());
    return;
  }
  if (unsigned long error = _platform.AppendBytes(record, lines.data(), lines.size(), false))
    FrameLogError("Cannot write %s: %s", WideToUtf8(record).Data(), WideToUtf8(SystemErrorText(error)).Data());
}
