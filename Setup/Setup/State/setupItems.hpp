// The installation script's items: files to copy, shortcuts, run-after programs, slide-show
// pictures, registry values and source discs.
#pragma once

#include <cstdint>

#include "Setup/Setup/State/setupPlatform.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CCdRom;

/// Volume number of an item whose source is a plain file beside the setup program.
constexpr uint8_t VolumePlainFile = 255;
/// Volume number of an item whose source is a resource of the setup program or data module.
constexpr uint8_t VolumeResource = 0;

/// One item of the script: a file (F, X, runapp and expanded D lines), a deferred folder (D
/// lines of a disc without file list), a shortcut (S lines) or a run-after program (runapp).
/// Which members mean what for each kind is told beside each member.
class CSetupFileItem
{
public:
  /// Defaults; the item is recorded in the logs named by `logNames` (none when null).
  explicit CSetupFileItem(const CStringWArray *logNames = nullptr);
  virtual ~CSetupFileItem() = default;

  CStringW _source;      ///< source relative to the source root; shortcut name for S items
  CStringW _destination; ///< destination below the base folder; target of S items; program of run-after items
  CStringW _arguments;   ///< arguments of S and run-after items
  CStringW _icon;        ///< icon file of S items, relative to the install folder
  int32_t _iconIndex = -1;  ///< icon index of S items
  CStringWArray _logNames;  ///< uninstall logs that record the file or shortcut
  CCdRom *_disc = nullptr;  ///< disc that holds the source; null before the script's first C line
  bool _isFolder = false;   ///< a folder item expanded when its disc is found
  uint8_t _volume = VolumePlainFile; ///< where the source is: 255 plain file, 0 resource, N bank volume N
  int32_t _listValue = 0;   ///< value of the file-list entry (kept, not used)
  CStringW _condition;      ///< condition (CSetupObject::CheckCondition); empty: always
  CStringW _baseFolder;     ///< base folder from a folder macro; empty: the install folder
};

/// One picture of the copy page's slide show (P line).
class CPictureItem
{
public:
  virtual ~CPictureItem() = default;

  CStringW _path;                ///< _setupFolder + the bitmap's name
  SetupBitmap _bitmap = nullptr; ///< the loaded bitmap; null when it loaded from nowhere
  double _weight = 0;            ///< share of the copying during which the picture shows
  int64_t _threshold = 0;        ///< copied-byte count from which the picture shows
};

/// A registry value of the script's "registry" setting, written at registration.
class RegistryEntry
{
public:
  /// Value type of a string value (REG_SZ).
  static constexpr int32_t TypeString = 1;

  /// Reads "value name:string:root:key:data" (the type word and the root "hklm", "hkcu" or
  /// "hkcr" in any case; the data is all the rest, colons included). False, with the entry
  /// partly filled, when a ':' is missing, the type is not "string" or the root is unknown.
  bool Parse(const CStringW &text);

  RegistryRoot _root = HkeyLocalMachine; ///< root key
  CStringW _key;        ///< key below the root
  CStringW _valueName;  ///< value name
  int32_t _type = 0;    ///< TypeString once parsed
  CStringW _data;       ///< the value's text, before ExpandVariables
};

/// One source disc of the script (C line).
class CCdRom
{
public:
  CCdRom(const CStringW &label, const CStringW &markerFile, const CStringW &folder)
    : _label(label), _markerFile(markerFile), _folder(folder)
  {
  }

  CStringW _label;      ///< the volume label of the disc
  CStringW _markerFile; ///< a file that must exist on the disc, relative to its root
  CStringW _folder;     ///< folder of the sources on the disc, relative to its root
};

/// Discs are recognised by their volume label as well as by their marker file ("testVolumeLabel"
/// setting); when false, any drive that holds the marker file is the disc.
extern bool GTestVolumeLabel;
