// The texts of the information and licence pages: from a resource, the installer's data or a file.
#pragma once

#include "Es/Strings/rString.hpp"
#include "Setup/WinApp/cStringW.hpp"

class CSetupObject;
class ISetupPlatform;

/// The text document `name`: the resource of that name, else the file in the temporary
/// installer folder (after the installer data were extracted), else the file `name` relative
/// to the current folder (a missing file is reported when `reportMissing`); empty when none
/// can be read. The text ends at its first zero byte and loses its byte-order mark.
RString LoadTextDocument(CSetupObject &setup, const char *name, bool reportMissing);
/// The whole file at `path` as narrow text; empty when it cannot be read.
RString ReadTextFile(ISetupPlatform &platform, const CStringW &path);
/// The `size` bytes at `text` up to the first zero byte, without a byte-order mark.
RString TextFromBuffer(const char *text, int size);
