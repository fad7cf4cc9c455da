// The script interpreter's commands that have files of their own (settings, items, folders).
#pragma once

#include "Setup/Setup/Formats/scriptText.hpp"

class CSetupObject;

/// Q line: one setting (key F1, value F2..).
void ParseSettingLine(CSetupObject &setup, const ScriptLine &line);
/// F and X lines: a file item; X items are recorded in no log.
void ParseFileLine(CSetupObject &setup, const ScriptLine &line, bool extra);
/// D line: a folder item, expanded now or when its disc is found.
void ParseFolderLine(CSetupObject &setup, const ScriptLine &line);
/// S line: a shortcut item.
void ParseShortcutLine(CSetupObject &setup, const ScriptLine &line);
/// P line: a slide-show picture.
void ParsePictureLine(CSetupObject &setup, const ScriptLine &line);
/// The "runapp" setting: a file item recorded in no log and a run-after item.
void ParseRunAppSetting(CSetupObject &setup, const ScriptLine &line);
/// I line: the install folder.
void ParseInstallFolderLine(CSetupObject &setup, const ScriptLine &line);
/// After the last line: each picture's threshold from its share of the total weight.
void PlacePictures(CSetupObject &setup);
