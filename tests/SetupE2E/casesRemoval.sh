# shellcheck shell=bash
# Cases of the removal: an uninstall takes away what the installation made and gives back what
# was there before it (a folder above the install folder that the user made, another program's
# file types), also after a second installation over the first through the upgrade hand-over.

# removal_package OUT MARKER [LINE...]: the sample game with the uninstall program, a file named
# MARKER, two file types and a program group, built into OUT (below the case's folder) to install
# into games\Sample Game; each LINE is added to its layout. Fails the case when it cannot.
removal_package() {
  local out=$1 marker=$2
  shift 2
  package_tools || { fail "no package tools"; return 1; }
  rm -rf files
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" sample files || { fail "cannot make the sample"; return 1; }
  printf 'marker' >"files/$marker"
  {
    printf 'plain stored %s\n' "$marker"
    printf '%s\n' 'setting filetype .sgsave:SampleGame.Save:Game.exe:0' \
      'setting filetypeex .sglevel:SampleGame.Level:Game.exe:1:SampleGame:2' \
      'script G:Kestrava Interactive\Sample Game' 'script S:Sample Game:Game.exe' "$@"
  } >>files/package.layout
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files files --out "$out" --tools "$PACK_TOOLS" \
    --key "$SCRIPT_KEY" --target "$ROAD_TARGET" --install-folder "$(winpath "$CASE_DIR/games/Sample Game")" \
    "${PACKAGE_PROGRAMS[@]}" --data-module ||
    { fail "cannot make the package"; return 1; }
}

# removal_other_types: .sgsave and .sglevel belong to another program (its identifiers, each with
# an open command; no "fileVersion"), as they are before the game is installed.
removal_other_types() {
  reg_set 'HKCR\.sgsave' /ve /d Other.Save
  reg_set 'HKCR\.sglevel' /ve /d Other.Level
  reg_set 'HKCR\.sglevel' /v 'Content Type' /d text/x-level
  reg_set 'HKCR\Other.Save\shell\open\command' /ve /d 'other.exe "%1"'
  reg_set 'HKCR\Other.Level' /ve /d 'Other level'
  reg_set 'HKCR\Other.Level\shell\open\command' /ve /d 'other.exe -level "%1"'
}

removal_clean() {
  local key
  for key in 'HKCR\.sgsave' 'HKCR\.sglevel' 'HKCR\Other.Save' 'HKCR\Other.Level' 'HKCR\SampleGame.Save' \
    'HKCR\SampleGame.Level' "$APP_KEY"; do
    reg_remove "$key"
  done
}

# removal_start: a fresh case folder's games folder (the user's, empty), no program group, and
# the other program's file types; INSTALL_DIR and PROGRAMS (Unix paths) are set.
removal_start() {
  removal_clean
  INSTALL_DIR=$CASE_DIR/games/Sample\ Game
  PROGRAMS=$(user_folder 'Start Menu/Programs')
  [ -n "$PROGRAMS" ] || { fail "no Start-menu folder in the prefix"; return 1; }
  rm -rf "$PROGRAMS/Kestrava Interactive"
  mkdir -p games
  removal_other_types
}

# removal_install PACKAGE: the package (below the case folder) installed silently over the
# application key; the transcript is kept as PACKAGE-transcript.txt.
removal_install() {
  reg_set "$APP_KEY"
  cd "$1" || return
  WINEDEBUG=-all drive -- "$SETUP" "$(winpath "$CASE_DIR/$1/Data.dll")"
  mv transcript.txt "$CASE_DIR/$1-transcript.txt"
  cd "$CASE_DIR" || return
  [ -f "$INSTALL_DIR/UnInstall.log" ] || fail "$1: no UnInstall.log"
}

# removal_upgrade PACKAGE: the package (below the case folder) installed through the wizard,
# the user answering Yes to the upgrade question; the transcript stays in the case folder.
removal_upgrade() {
  cd "$1" || return
  WINEDEBUG=-all drive --press "Upgrade the installed $PRODUCT=Yes" --press "This wizard installs=$NEXT" \
    --press "will be installed in this folder=$NEXT" --press "Copying the files=Wait" -- \
    "$SETUP" "$(winpath "$CASE_DIR/$1/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
}

# removal_expect_log NAME: the installation's log (kept as NAME.log) names the install folder and
# .sgsave's earlier identifier, and not the user's games folder.
removal_expect_log() {
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" >"$1.log"
  grep -qxF "D:$(winpath "$CASE_DIR/games")" "$1.log" && fail "$1.log names the user's games folder"
  grep -qxF "D:$(winpath "$INSTALL_DIR")" "$1.log" || fail "$1.log lacks the install folder"
  grep -qxF "R:.sgsave::Other.Save" "$1.log" || fail "$1.log lacks .sgsave's earlier identifier"
}

# removal_uninstall: the game removed by its UnInstall.exe; the install folder, the program
# group and the game's keys are gone, the user's games folder stays, and the other program's
# file types are as they were.
removal_uninstall() {
  drive --press "Remove $PRODUCT=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_exit 0
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_no_file "$INSTALL_DIR"
  [ -d games ] || fail "the user's games folder was removed"
  expect_no_file "$PROGRAMS/Kestrava Interactive"
  expect_no_key "$APP_KEY"
  expect_reg_text 'HKCR\.sgsave' '(Default)' Other.Save
  expect_reg_text 'HKCR\Other.Save\shell\open\command' '(Default)' 'other.exe "%1"'
  expect_no_key 'HKCR\SampleGame.Save'
  expect_reg_text 'HKCR\.sglevel' '(Default)' Other.Level
  expect_reg_text 'HKCR\.sglevel' 'Content Type' text/x-level
  expect_no_key 'HKCR\.sglevel\AppsTable'
  expect_reg_text 'HKCR\Other.Level' '(Default)' 'Other level'
  expect_reg_text 'HKCR\Other.Level\shell\open\command' '(Default)' 'other.exe -level "%1"'
  expect_no_key 'HKCR\Other.Level\DefaultIcon'
  removal_clean
}

# windows_in_order: the windows of the transcript in the order shown, one a line, each with the
# texts it showed.
windows_in_order() { awk '/^window /{ if (w != "") print w; w = $0; next } /^text /{ w = w " | " $0 } END { if (w != "") print w }' transcript.txt; }

# The sample installed into games\Sample Game below a games folder the user made, over another
# program's file types, with a folder of the player's saves (below Local Application Data, which
# its log names); then installed again over itself through the upgrade hand-over (the earlier
# installation's UnInstall.exe removes it in upgrade mode, without a box and leaving the saves,
# and the wizard installs the new version); then removed by its UnInstall.exe.
case_removal_upgrade_round_trip() {
  new_case removal_upgrade_round_trip
  removal_package pkg1 old.marker 'script U:P:A:Sample Game Saves' || return
  removal_package pkg2 new.marker 'setting forceinstall no' 'script U:U:new.marker:old.marker' || return
  removal_start || return
  user_folders
  local saves="$LOCAL/Sample Game Saves"
  rm -rf "$saves"
  removal_install pkg1
  grep -qxF 'P:A:Sample Game Saves' <(tr -d '\r' <"$INSTALL_DIR/UnInstall.log") || fail "the log names no save folder"
  mkdir -p "$saves"
  printf 'slot one\0\377' >"$saves/slot1.sav"
  cp "$saves/slot1.sav" slot1.sav
  expect_file "$INSTALL_DIR/old.marker"
  expect_file "$PROGRAMS/Kestrava Interactive/Sample Game/Sample Game.lnk"
  expect_reg_text 'HKCR\.sgsave' '(Default)' SampleGame.Save
  # Add/Remove Programs starts the installed uninstaller, its path (with blanks) quoted.
  expect_reg_text 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sample Game' UninstallString \
    "\"$(winpath "$INSTALL_DIR")\\UnInstall.exe\""
  removal_expect_log first

  removal_upgrade pkg2 || return
  expect_line "^text \"Upgrade the installed $PRODUCT\\?\"$"
  expect_no_line 'was removed|your own data'
  windows_in_order >windows.txt
  grep -A1 'Upgrade the installed' windows.txt | tail -n 1 | grep -q 'This wizard installs' ||
    fail "a window between the upgrade question and the wizard: $(grep -A1 'Upgrade the installed' windows.txt | tail -n 1)"
  expect_line '^exit 0$'
  cmp -s slot1.sav "$saves/slot1.sav" || fail "the upgrade changed or took the player's save"
  rm -rf "$saves"
  expect_no_file "$INSTALL_DIR/old.marker"
  expect_file "$INSTALL_DIR/new.marker"
  removal_expect_log second

  removal_uninstall
}

# The same sample installed twice, the second time silently over the first (its log still in
# place), then removed: the second log names what the first installation made and found.
case_removal_reinstall_round_trip() {
  new_case removal_reinstall_round_trip
  removal_package pkg marker.txt || return
  removal_start || return
  removal_install pkg
  removal_expect_log first
  removal_install pkg
  removal_expect_log second
  cmp -s first.log second.log || fail "the logs differ: $(diff first.log second.log | head -10)"
  removal_uninstall
}
