# shellcheck shell=bash
# Cases of the sample game's round trip as a player makes it: installed into C:\Games (made
# empty beforehand) with .sgsave belonging to another program, then removed through Add/Remove
# Programs (Wine's uninstaller runs the entry's UninstallString as Windows does); afterwards
# drive C, the temporary folders and the registry equal their snapshot from before, apart from
# what the README lists as left on purpose (helpers in casesIntegration.sh).

GAMES_DIR=$WINEPREFIX_DIR/drive_c/Games
ARP_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sample Game'
# The other program that .sgsave belongs to before the installation.
OTHER_TYPE=Other.SaveViewer
OTHER_COMMAND='"C:\Other\viewer.exe" "%1"'

# roundtrip_prepare: the prefix as the player has it (an empty C:\Games, .sgsave registered to
# the other program) and the snapshot "before".
roundtrip_prepare() {
  integration_clean
  roundtrip_forget
  mkdir -p "$GAMES_DIR"
  wine_call reg.log reg add 'HKCR\.sgsave' /ve /d "$OTHER_TYPE" /f || fail "cannot register .sgsave to $OTHER_TYPE"
  wine_call reg.log reg add "HKCR\\$OTHER_TYPE\\shell\\open\\command" /ve /d "$OTHER_COMMAND" /f ||
    fail "cannot register the command of $OTHER_TYPE"
  snapshot before
}

# roundtrip_forget: what roundtrip_prepare made goes again, so that the other cases start from
# the prefix's own state.
roundtrip_forget() {
  rm -rf "$GAMES_DIR"
  # reg answers 1 for a key that is not there: nothing to remove.
  wine_call reg.log reg delete "HKCR\\$OTHER_TYPE" /f || true
  wine_call reg.log reg delete 'HKCR\.sgsave' /f || true
}

# remove_through_arp [LINE]: Add/Remove Programs lists the game and removes it: the uninstall
# program asks, then tells that it was removed (its last box's text is the transcript line LINE
# when given).
remove_through_arp() {
  # The installation's transcript stays beside the removal's.
  [ ! -f transcript.txt ] || mv transcript.txt install-transcript.txt
  wine_call arp-list.txt uninstaller --list || fail "uninstaller --list failed"
  grep -q "$PRODUCT" arp-list.txt || fail "Add/Remove Programs does not list $PRODUCT: $(head -5 arp-list.txt)"
  with_records drive --any --press "Remove $PRODUCT=Yes" -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  if [ $# -gt 0 ]; then
    grep -qxF -- "$1" transcript.txt || fail "no transcript line: $1"
  else
    expect_line "^text \"$PRODUCT was removed\\.\"$"
  fi
}

# remove_outside_rest LOG FOLDER: after a removal that took the word of a log that does not
# verify only inside the install folder, the shortcuts that the log names outside it are still
# there; LOG, a log that verifies, put back with the uninstall program, its stringtable and the
# Game Explorer library from FOLDER, removes them and the rest.
remove_outside_rest() {
  [ -n "$(find "$WINEPREFIX_DIR/drive_c/users" -iname '*sample game*.lnk')" ] ||
    fail "the shortcuts, which the log names outside the install folder, went"
  mv transcript.txt inside-only-transcript.txt
  mkdir -p "$INSTALL_DIR"
  cp "$1" "$INSTALL_DIR/UnInstall.log"
  cp "$2/UnInstall.exe" "$2/UnInstall.csv" "$2/GameuxInstallHelper.dll" "$INSTALL_DIR/"
  with_records drive --any --press "Remove $PRODUCT=Yes" -- "$INSTALL\\UnInstall.exe"
  expect_line "^text \"$PRODUCT was removed\\.\"$"
}

# seal_log FILE: FILE ended with the closing record of its lines, as the setup program ends a
# log. The record is an unkeyed hash: whoever can write a log can seal it so.
seal_log() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
lines = data[3:] if data.startswith(b'\xef\xbb\xbf') else data
value = 14695981039346656037
for byte in lines:
    value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
open(sys.argv[1], 'ab').write(b'Z:%d:%016x\r\n' % (lines.count(b'\n'), value))
PY
}

# expect_round_trip_clean: nothing of the game is left, C:\Games and the other program's file
# type are as before, and so is everything else the snapshot holds.
expect_round_trip_clean() {
  expect_no_file "$INSTALL_DIR"
  [ -d "$GAMES_DIR" ] || fail "C:\\Games, made by the player, was removed"
  expect_reg_text 'HKCR\.sgsave' '(Default)' "$OTHER_TYPE"
  expect_reg_text "HKCR\\$OTHER_TYPE\\shell\\open\\command" '(Default)' "$OTHER_COMMAND"
  ! reg_query "$ARP_KEY" query.txt || fail "the Add/Remove Programs entry is left"
  local links
  links=$(find "$WINEPREFIX_DIR/drive_c/users" -iname '*sample game*.lnk' 2>/dev/null || true)
  [ -z "$links" ] || fail "shortcuts left: $links"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
}

# The silent road into C:\Games\Sample Game.
case_roundtrip_silent() {
  new_case roundtrip_silent
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  with_records install_package
  expect_count 0 '^window '
  expect_file "$INSTALL_DIR/Game.exe"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# The install folder so deep (235 characters) that the longest installed path
# (GameuxInstallHelper.dll's) has 259 characters, the most Windows allows: its log lines are
# longer than 255, and its temporary name and that of tools\configure.exe pass 259.
case_roundtrip_deepest_path() {
  new_case roundtrip_deepest_path
  roundtrip_prepare
  local folder="C:\\Games\\Sample Game" name=GameuxInstallHelper.dll longest=259
  while [ $((${#folder} + 1 + ${#name})) -lt $longest ]; do
    local room=$((longest - ${#folder} - 1 - ${#name} - 1))
    [ $room -gt 60 ] && room=60
    folder+="\\$(printf '%*s' $room '' | tr ' ' d)"
  done
  local unix=$GAMES_DIR/${folder#C:\\Games\\}
  integration_package "${unix//\\//}" || { roundtrip_forget; return; }
  [ ${#INSTALL} -eq $((longest - 1 - ${#name})) ] || fail "install folder of ${#INSTALL} characters: $INSTALL"
  with_records install_package
  expect_exit 0
  expect_file "$INSTALL_DIR/$name"
  # Repaired: each file replaced is kept aside under its longer name until the end.
  mv transcript.txt first-transcript.txt
  with_records install_package
  expect_exit 0
  [ -z "$(find "$INSTALL_DIR" -name '*.gs~*')" ] || fail "companions left: $(find "$INSTALL_DIR" -name '*.gs~*')"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# The player made readme.txt read-only and put notes and a saved game of their own into the
# game's folder: the removal takes readme.txt all the same, keeps the folder with the player's
# files and its last box says so, naming the folder.
case_roundtrip_player_files() {
  new_case roundtrip_player_files
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  with_records install_package
  expect_file "$INSTALL_DIR/readme.txt"
  chmod a-w "$INSTALL_DIR/readme.txt"
  mkdir -p "$INSTALL_DIR/saves"
  printf 'my notes' >"$INSTALL_DIR/notes.txt"
  printf 'save' >"$INSTALL_DIR/saves/slot1.sav"
  # The transcript doubles backslashes and writes line ends as \n.
  remove_through_arp "text \"$PRODUCT was removed.\\n\\nThe folder ${INSTALL//\\/\\\\} was kept: it still holds files\
 that were not installed with $PRODUCT, such as saved games or notes of your own.\""
  local left
  left=$(cd "$INSTALL_DIR" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
  [ "$left" = "./notes.txt ./saves ./saves/slot1.sav " ] || fail "left in the game's folder: $left"
  # Without the player's files the prefix is as before.
  rm -rf "$INSTALL_DIR"
  expect_round_trip_clean
  roundtrip_forget
}
