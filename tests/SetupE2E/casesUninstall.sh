# shellcheck shell=bash
# Cases of the uninstall program: a hand-written log with every line kind through both stages,
# upgrade mode, the profile configuration in text and binarized form, no log, and the sample
# package installed by setup.exe and removed again.

UNINSTALL_CSV=$SOURCE_DIR/Setup/UnInstall/UnInstall.csv
# Keys of the hand-written log, below these roots.
E2E_KEY='Software\UnInstallE2E'
E2E_EXT='.uninstalle2e'
E2E_PROG='UnInstallE2E.Prog'
E2E_CLASS='UnInstallE2E.File'

# place_uninstaller FOLDER: UnInstall.exe and its stringtable into FOLDER (a Unix path).
place_uninstaller() {
  mkdir -p "$1"
  cp "$UNINSTALL" "$1/UnInstall.exe"
  cp "$UNINSTALL_CSV" "$1/UnInstall.csv"
}

# reg_set ARGS...: `reg add ARGS /f` (a wine_call).
reg_set() { wine_call "$CASE_DIR/reg.log" reg add "$@" /f || fail "reg add $*"; }
# reg_remove KEY: deletes KEY with everything below it, when it exists (reg answers 1 for a key
# that is not there: nothing to remove).
reg_remove() { wine_call "$CASE_DIR/reg.log" reg delete "$1" /f || true; }
# expect_key KEY / expect_no_key KEY: the key exists / does not.
expect_key() { reg_query "$1" "$CASE_DIR/query.txt" || fail "missing key $1"; }
expect_no_key() { ! reg_query "$1" "$CASE_DIR/query.txt" || fail "key $1 is left"; }
# has_value KEY NAME: the value exists.
has_value() { reg_query "$1" "$CASE_DIR/query.txt" /v "$2"; }
# expect_value KEY NAME / expect_no_value KEY NAME: the value exists / does not.
expect_value() { has_value "$1" "$2" || fail "missing value $2 of $1"; }
expect_no_value() { ! has_value "$1" "$2" || fail "value $2 of $1 is left"; }

# user_folders: DOCS and LOCAL, the user's My Documents and Local Application Data folders
# (Unix paths), and DOCS_WIN and LOCAL_WIN, their Windows paths.
user_folders() {
  local user
  local folder
  for folder in "$WINEPREFIX_DIR"/drive_c/users/*; do
    user=${folder##*/}
    [ "$user" = Public ] || break
  done
  DOCS=$WINEPREFIX_DIR/drive_c/users/$user/Documents
  LOCAL=$WINEPREFIX_DIR/drive_c/users/$user/AppData/Local
  DOCS_WIN="C:\\users\\$user\\Documents"
  LOCAL_WIN="C:\\users\\$user\\AppData\\Local"
}

# host_cfgdump: CFGDUMP := the native cfgdump.
host_cfgdump() {
  host_tools cfgdump && CFGDUMP=$HOST_TOOL_DIR/cfgdump
}

# kinds_setup: the game folder game/ (GAME, its Windows path W) with its files, the user's data
# folders, the registry keys and values, and game/UnInstall.log naming every line kind.
kinds_setup() {
  GAME=$CASE_DIR/game
  W=$(winpath "$GAME")
  user_folders
  place_uninstaller "$GAME"
  mkdir -p "$GAME/data"
  local f
  for f in Game.exe data/level.txt after_delete.txt while_present.txt cond_present.txt always.txt user.sav; do
    printf 'data' >"$GAME/$f"
  done
  printf 'SaveDir = "UnInstallE2E Saves";\n' >"$GAME/profile.cfg"
  # The Game Explorer library installed with the game, which its G line calls (the calls are
  # recorded in records/ by with_records).
  cp "$STANDINS/GameuxInstallHelper.dll" "$GAME/"
  rm -rf "$DOCS/UnInstallE2E Saves" "$LOCAL/UnInstallE2E Data"
  mkdir -p "$DOCS/UnInstallE2E Saves" "$LOCAL/UnInstallE2E Data"
  printf 'save' >"$DOCS/UnInstallE2E Saves/a.sav"
  printf 'ini' >"$LOCAL/UnInstallE2E Data/x.ini"
  printf 'mine' >"$DOCS/UnInstallE2E Letter.txt"

  kinds_registry_clean
  reg_set "HKLM\\$E2E_KEY\\Game\\Expansions\\One"
  reg_set "HKLM\\$E2E_KEY\\Game" /v MAIN /d "$W"
  reg_set "HKLM\\$E2E_KEY\\Shared\\Other"
  reg_set "HKCR\\$E2E_CLASS" /ve /d file
  reg_set "HKCU\\$E2E_KEY\\Prefs" /v Volume /d 7
  reg_set "HKCU\\$E2E_KEY\\Prefs" /v Name /d user
  reg_set "HKCR\\$E2E_EXT" /ve /d "$E2E_PROG"
  reg_set "HKCR\\$E2E_EXT\\AppsTable\\App1" /ve /d "$W\\Game.exe"
  reg_set "HKCR\\$E2E_EXT\\AppsTable\\App1" /v fileVersion /t REG_DWORD /d 1
  reg_set "HKCR\\$E2E_EXT\\AppsTable\\App1" /v defaultIcon /d "$W\\Game.exe,0"
  reg_set "HKCR\\$E2E_PROG\\shell\\open\\command" /ve /d x

  # Oldest first; the replay goes newest first, so the E lines above Game.exe's F line are
  # tested once Game.exe is gone, those below it while it is still there.
  crlf_lines "Test Game" "D:$W" "D:$W\\data" "E:!Game.exe:$W\\after_delete.txt" "F:$W\\Game.exe" \
    "f:$W\\data\\level.txt" "E:!Game.exe:$W\\while_present.txt" "E:Game.exe:$W\\cond_present.txt" \
    "e::$W\\always.txt" "F:$W\\GameuxInstallHelper.dll" "G:{01234567-89AB-CDEF-0123-456789ABCDEF}:$W\\GameuxInstallHelper.dll" \
    "W:$W\\Game.exe" \
    "K:$E2E_KEY\\Game" "K:$E2E_KEY\\Shared" "C:$E2E_CLASS" "U:$E2E_KEY\\Prefs:Volume" "A:$E2E_EXT:App1" \
    "P:A:UnInstallE2E Data" "P:P:profile.cfg" "P:E:SaveDir" "P:M:$W" "F:$W\\profile.cfg" \
    "F:$W\\UnInstall.exe" "F:$W\\UnInstall.csv" "F:$W\\UnInstall.log" | close_log >"$GAME/UnInstall.log"
}

kinds_registry_clean() {
  reg_remove "HKLM\\$E2E_KEY"
  reg_remove "HKCU\\$E2E_KEY"
  reg_remove "HKCR\\$E2E_CLASS"
  reg_remove "HKCR\\$E2E_EXT"
  reg_remove "HKCR\\$E2E_PROG"
}

# kinds_files_removed: what the log names is gone, the rest of the game folder is not.
kinds_files_removed() {
  local f
  for f in Game.exe data after_delete.txt cond_present.txt always.txt profile.cfg GameuxInstallHelper.dll UnInstall.log; do
    expect_no_file "$GAME/$f"
  done
  expect_file "$GAME/while_present.txt"
  expect_file "$GAME/user.sav"
  expect_file "$DOCS/UnInstallE2E Letter.txt"
}

# kept_note FOLDER: the note on a game folder that the player's files kept, as a pattern of the
# transcript, followed by the blank line before the rest of the box.
kept_note() {
  printf '%s\\\\n\\\\n' "$(regex "The folder $1 was kept: it still holds files that were not installed with Test Game, such as saved games or notes of your own.")"
}

# final_box_pattern [NOTE]: the final message listing both data folders, after NOTE (a pattern),
# as a transcript line pattern.
final_box_pattern() {
  printf '^text "%s%s\\\\n%s\\\\n%s\\\\nDelete them\\?"$' "${1:-}" "$(regex "Test Game was removed. These folders hold your own data:")" \
    "$(regex "$LOCAL_WIN\\UnInstallE2E Data")" "$(regex "$DOCS_WIN\\UnInstallE2E Saves")"
}

# Both stages over a log with every line kind: the question, the copy in the temporary folder,
# the replay, the final message with the data folders, which Yes deletes.
case_uninstall_log_kinds() {
  new_case uninstall_log_kinds
  kinds_setup
  with_records drive --press "Remove Test Game=Yes" --press "own data=Yes" -- "$GAME/UnInstall.exe"
  expect_exit 0
  expect_record GameuxInstallHelper.calls.txt "RemoveFromGameExplorer {01234567-89AB-CDEF-0123-456789ABCDEF}"
  expect_count 2 '^window #32770 "Test Game Uninstall"$'
  expect_line '^text "Remove Test Game and all of its components\?"$'
  # The player's user.sav keeps the game folder.
  expect_line "$(final_box_pattern "$(kept_note "$W")")"
  expect_count 2 '^press "Yes"$'

  kinds_files_removed
  expect_no_file "$GAME/UnInstall.exe"
  expect_no_file "$GAME/UnInstall.csv"
  expect_file "$GAME"
  expect_no_file "$DOCS/UnInstallE2E Saves"
  expect_no_file "$LOCAL/UnInstallE2E Data"
  expect_file "$LOCAL"

  expect_no_key "HKLM\\$E2E_KEY\\Game"
  expect_key "HKLM\\$E2E_KEY\\Shared\\Other"
  expect_no_key "HKCR\\$E2E_CLASS"
  expect_no_value "HKCU\\$E2E_KEY\\Prefs" Volume
  expect_value "HKCU\\$E2E_KEY\\Prefs" Name
  expect_no_key "HKCR\\$E2E_EXT"
  expect_no_key "HKCR\\$E2E_PROG"
  kinds_registry_clean
}

# Upgrade mode, as the setup program starts it from the install folder: no question, the
# registry is left alone (file types still go), files go; no end box, and the data folders stay
# (the game is installed again over them).
case_uninstall_upgrade() {
  new_case uninstall_upgrade
  kinds_setup
  cd "$GAME" || { fail "no game folder"; return; }
  with_records drive -- "$GAME/UnInstall.exe" '#@#UnInstall.log' -upgrade
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_exit 0
  expect_no_line '^text "Remove '
  expect_count 0 '^window '

  kinds_files_removed
  expect_file "$DOCS/UnInstallE2E Saves/a.sav"
  expect_file "$LOCAL/UnInstallE2E Data/x.ini"

  expect_value "HKLM\\$E2E_KEY\\Game" MAIN
  expect_key "HKLM\\$E2E_KEY\\Game\\Expansions"
  expect_key "HKCR\\$E2E_CLASS"
  expect_value "HKCU\\$E2E_KEY\\Prefs" Volume
  expect_no_key "HKCR\\$E2E_EXT"
  kinds_registry_clean
  rm -rf "$DOCS/UnInstallE2E Saves" "$LOCAL/UnInstallE2E Data" "$DOCS/UnInstallE2E Letter.txt"
}

# profile_case NAME: stage 2 over a log whose P lines name profile.cfg in the game folder (made by
# the caller); the final message lists My Documents\UnInstallE2E Saves, and Yes deletes it.
profile_case() {
  W=$(winpath "$GAME")
  user_folders
  place_uninstaller "$GAME"
  rm -rf "$DOCS/UnInstallE2E Saves"
  mkdir -p "$DOCS/UnInstallE2E Saves/Profile"
  printf 'save' >"$DOCS/UnInstallE2E Saves/Profile/a.sav"
  crlf_lines "Test Game" "P:P:profile.cfg" "P:E:SaveDir" "P:M:$W" "F:$W\\profile.cfg" "F:$W\\UnInstall.log" |
    close_log >"$GAME/UnInstall.log"
  drive --press "own data=Yes" -- "$GAME/UnInstall.exe" "#@#$W\\UnInstall.log"
  expect_exit 0
  # The running program and its stringtable, which the log does not name, keep the folder; they
  # are no files of the player's, of which the last box would speak.
  expect_line "^text \"$(regex "Test Game was removed. These folders hold your own data:")\\\\n$(regex "$DOCS_WIN\\UnInstallE2E Saves")\\\\nDelete them\\?\"$"
  expect_no_file "$GAME/profile.cfg"
  expect_no_file "$DOCS/UnInstallE2E Saves"
  expect_file "$DOCS"
}

# The profile configuration as text.
case_uninstall_profile_text() {
  new_case uninstall_profile_text
  GAME=$CASE_DIR/game
  mkdir -p "$GAME"
  printf 'SaveDir = "UnInstallE2E Saves";\nOther = "..";\n' >"$GAME/profile.cfg"
  profile_case
}

# The profile configuration binarized (by the native cfgdump).
case_uninstall_profile_binarized() {
  new_case uninstall_profile_binarized
  host_cfgdump || { fail "no cfgdump"; return; }
  GAME=$CASE_DIR/game
  mkdir -p "$GAME"
  printf 'SaveDir = "UnInstallE2E Saves";\n' >profile.txt
  "$CFGDUMP" --bin profile.txt "$GAME/profile.cfg" || fail "cfgdump --bin failed"
  [ "$(head -c 4 "$GAME/profile.cfg" | od -An -c | tr -d ' ')" != "SaveD" ] || fail "profile.cfg is not binarized"
  profile_case
}

# No log beside the program: the error box naming it, and nothing else.
case_uninstall_no_log() {
  new_case uninstall_no_log
  place_uninstaller "$CASE_DIR/game"
  drive -- "$CASE_DIR/game/UnInstall.exe"
  expect_exit 3
  expect_count 1 '^window '
  expect_line '^window #32770 "Unknown Application Uninstall"$'
  expect_line "^text \"$(regex "Cannot find $(winpath "$CASE_DIR/game")\\UnInstall.log.")\"$"
  expect_file "$CASE_DIR/game/UnInstall.exe"
}

# The question answered No: the program ends as cancelled, and nothing is removed.
case_uninstall_declined() {
  new_case uninstall_declined
  place_uninstaller "$CASE_DIR/game"
  printf 'kept' >"$CASE_DIR/game/game.dat"
  crlf_lines "Test Game" "F:$(winpath "$CASE_DIR/game")\\game.dat" >"$CASE_DIR/game/UnInstall.log"
  drive --press "Remove Test Game=No" -- "$CASE_DIR/game/UnInstall.exe"
  expect_exit 2
  expect_count 1 '^window '
  expect_line '^press "No"$'
  expect_file "$CASE_DIR/game/game.dat"
  expect_file "$CASE_DIR/game/UnInstall.log"
}

# sample_package: the sample game's files in files/ (the uninstall program among them) and its
# package in pkg/, installing into the case's folder install; fails the case when it cannot.
sample_package() {
  package_tools || { fail "no package tools"; return 1; }
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" sample files || { fail "cannot make the sample"; return 1; }
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files files --out pkg --tools "$PACK_TOOLS" \
    --key "$SCRIPT_KEY" --target "$ROAD_TARGET" --install-folder "$(winpath "$CASE_DIR/install")" \
    "${PACKAGE_PROGRAMS[@]}" --data-module ||
    { fail "cannot make the package"; return 1; }
}

# The sample package installed by setup.exe (with the uninstall program among its files) and
# removed by its own UnInstall.exe through both stages: the install folder, and every file and
# key its log names, are gone.
case_uninstall_sample_package() {
  new_case uninstall_sample_package
  sample_package || return
  local install=$CASE_DIR/install
  install_package
  expect_file "$install/UnInstall.exe"
  [ -f "$install/UnInstall.log" ] || { fail "no UnInstall.log in the install folder"; return; }
  tr -d '\r' <"$install/UnInstall.log" >installed.log

  # The programs' own diagnostics in driver.log, shown when a check fails (once, under heavy
  # load, the first stage ended with 1 here before handing over, and nothing said why).
  WINEDEBUG=-all,warn+seh drive --press "Remove $PRODUCT=Yes" -- "$install/UnInstall.exe"
  expect_exit 0
  expect_line "^text \"Remove $PRODUCT and all of its components\\?\"$"
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_no_file "$install"
  expect_log_undone installed.log
}

# expect_log_undone LOG: every file (on drive Z:) and key that the uninstall log LOG (without
# CRs) names is gone.
expect_log_undone() {
  local line path
  while IFS= read -r line; do
    path=${line#?:}
    case $line in
      F:*) path=${path#Z:}; [ ! -e "${path//\\//}" ] || fail "left: $line" ;;
      K:*) expect_no_key "HKLM\\$path" ;;
      C:*) expect_no_key "HKCR\\$path" ;;
    esac
  done < <(tail -n +2 "$1")
}

# The setup program's upgrade hand-over: over an earlier installation with the old version's
# marker, Yes to the upgrade starts that installation's UnInstall.exe in upgrade mode from its
# folder; it removes the old files without asking or telling and leaves the registry, and the
# setup program goes on to the wizard, which the user cancels on its first page.
case_uninstall_upgrade_handover() {
  new_case uninstall_upgrade_handover
  local install=$CASE_DIR/install I
  I=$(winpath "$install")
  place_uninstaller "$install"
  printf 'old' >"$install/old.marker"
  printf 'old' >"$install/old.dat"
  crlf_lines "E2E Game" "K:$STEPS_APP_KEY" "F:$I\\old.dat" "F:$I\\old.marker" "F:$I\\UnInstall.log" >"$install/UnInstall.log"
  { cat "$SOURCE_DIR/tests/SetupE2E/setup.csv"; printf 'SETUP_STR_UPGRADE,"Upgrade %%0?","Mettre %%0 à jour ?"\n'; } >setup.csv
  signed_script "A:E2E Game" "L:1000" "I:N:$I" "R:$STEPS_APP_KEY" "U:U:new.marker:old.marker" \
    "Q:directx:no" "Q:openAL:no" || { fail "cannot sign the script"; return; }
  app_key add
  drive --class "Vedro Setup" --press "Upgrade E2E Game=Yes" --press "This wizard installs=Cancel" -- "$SETUP"
  expect_key "HKLM\\$STEPS_APP_KEY"
  app_key delete
  expect_exit 2
  expect_line '^text "Upgrade E2E Game\?"$'
  expect_no_line '^window #32770 "E2E Game Uninstall"$'
  expect_no_line '^text "Remove E2E Game'
  expect_line '^text "The installation was cancelled\."$'
  expect_no_file "$install/old.marker"
  expect_no_file "$install/old.dat"
  expect_no_file "$install/UnInstall.log"
}
