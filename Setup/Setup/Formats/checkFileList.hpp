// The check-file list: every copied file with the number of bytes written, for outside tools.
//
// Layout: UTF-8 text without a byte-order mark, one line per copied file in the order the copies
// ended, each ending with CR LF: the destination path, CheckFileSeparator, the number of bytes
// written in decimal ("C:\Games\Game\data.pbo?1048576").
#pragma once

#include <cstdint>
#include <string>

#include "Setup/WinApp/cStringW.hpp"

/// Separates the path from the size (a char no Windows path holds).
constexpr wchar_t CheckFileSeparator = L'?';

/// The text of one line, without its line end.
CStringW MakeCheckFileLine(const CStringW &destination, int64_t size);
/// The bytes of the list: each line of `lines` that is not empty, in UTF-8, with CR LF.
std::string WriteCheckFileList(const CStringWArray &lines);
