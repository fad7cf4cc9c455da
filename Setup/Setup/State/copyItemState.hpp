// CopyItemState: what the copy worker needs of one file item, handed over by the steps' thread.
#pragma once

#include <cstdint>

#include "Setup/Setup/State/setupItems.hpp"
#include "Setup/WinApp/cStringW.hpp"

struct CopyItemState
{
  CStringW destination;              ///< the file to write
  CStringW source;                   ///< plain source path, as shown to the user
  CStringW sourceName;               ///< the source as the script writes it (entry or resource name)
  uint32_t expectedCrc = 0;          ///< CRC-32 the file must have
  bool hasExpectedCrc = false;       ///< the CRC list names the file
  uint8_t volume = VolumePlainFile;  ///< where the source is (CSetupFileItem::_volume)
  /// An earlier log lists the file: a run killed there may have kept its file aside.
  bool heldEarlier = false;
  /// The uninstall program or its stringtable, which an administrator runs: the file is made
  /// with the log's access list from its first byte.
  bool administratorsOnly = false;
};
