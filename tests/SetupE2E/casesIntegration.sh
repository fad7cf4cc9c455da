# shellcheck shell=bash
# Cases of the system integration: the sample game with its registration with Windows
# (shortcuts, Add/Remove Programs, file types, registry values, firewall, Game Explorer,
# DirectX, OpenAL, run-after programs, finish actions) installed through the silent path and
# removed by its UnInstall.exe; the failure paths; the result dialog. The outside components
# are the stand-ins of STANDINS, which write what they were asked into the case's records
# folder (STANDIN_RECORDS).

# integration_package [INSTALL_DIR [MAKEPACKAGE OPTIONS...]]: the sample game with the stand-ins
# in files/, its package with the data module and the uninstall program in pkg/; INSTALL_DIR (a Unix path, the case's
# folder install by default) and INSTALL (its Windows form) name the install folder.
# shellcheck disable=SC2120 # the other cases files pass the arguments
integration_package() {
  package_tools || { fail "no package tools"; return 1; }
  INSTALL_DIR=${1:-$CASE_DIR/install}
  shift || true
  INSTALL=$(winpath "$INSTALL_DIR")
  case $INSTALL_DIR in "$WINEPREFIX_DIR/drive_c/"*) INSTALL=$(cpath "$INSTALL_DIR") ;; esac
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" sample files --stand-ins "$STANDINS" ||
    { fail "cannot make the sample"; return 1; }
  # SAMPLE_EXTRA_LAYOUT: further layout lines of the case.
  [ -z "${SAMPLE_EXTRA_LAYOUT:-}" ] || printf '%s\n' "$SAMPLE_EXTRA_LAYOUT" >>files/package.layout
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files files --out pkg --tools "$PACK_TOOLS" \
    --key "$SCRIPT_KEY" --target "$ROAD_TARGET" --install-folder "$INSTALL" "${PACKAGE_PROGRAMS[@]}" --data-module "$@" ||
    { fail "cannot make the package"; return 1; }
}

# with_records COMMAND...: runs COMMAND with the stand-ins writing into records/.
with_records() {
  mkdir -p "$CASE_DIR/records"
  STANDIN_RECORDS=$(winpath "$CASE_DIR/records") "$@"
}

# snapshot NAME: the registry and drive C (temporary folders included) into NAME.reg and
# NAME.files (scripts/wine-snapshot); a snapshot that cannot be taken is a failed check.
snapshot() {
  "$SOURCE_DIR/scripts/wine-snapshot" take "$CASE_DIR/$1" ||
    fail "cannot take the snapshot $1 (wine-snapshot said why just above)"
}

# What an uninstall of the sample leaves on purpose (the README's list), for
# expect_same_snapshot.
SAMPLE_KEPT=$SOURCE_DIR/tests/SetupE2E/sampleKept.txt

# expect_same_snapshot BEFORE AFTER [KEPT]: AFTER equals BEFORE apart from Wine's own changes
# and the lines that the file KEPT allows (what is left on purpose).
expect_same_snapshot() {
  local rc=0
  "$SOURCE_DIR/scripts/wine-snapshot" compare "$CASE_DIR/$1" "$CASE_DIR/$2" "${3:-}" >snapshot.diff 2>&1 || rc=$?
  [ $rc = 0 ] || fail "differs from $1 (wine-snapshot compare: exit code $rc): $(head -20 snapshot.diff)"
}

# The user's Start-menu programs folder and desktop in the prefix (Unix paths).
user_folder() {
  { find "$WINEPREFIX_DIR/drive_c/users" -maxdepth 8 -type d -path "*$1" 2>/dev/null || true; } | { grep -v '/Public/' || true; } |
    head -1
}

# integration_clean: removes what an earlier, interrupted run of these cases may have left in
# the prefix (keys, shortcuts), so that every case starts from the prefix's own state.
integration_clean() {
  local key
  for key in 'HKLM\Software\Kestrava Interactive' 'HKCU\Software\Kestrava Interactive' 'HKCR\.sgsave' \
    'HKCR\.sglevel' 'HKCR\SampleGame.Save' 'HKCR\SampleGame.Level' \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sample Game'; do
    # reg answers 1 for what is not there: nothing to remove.
    wine_call reg.log reg delete "$key" /f || true
  done
  wine_call reg.log reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v SampleGameTray /f || true
  rm -rf "$(user_folder 'Start Menu/Programs')/Kestrava Interactive" "$(user_folder /Desktop)/Sample Game.lnk"
}

# expect_link LNK LINE...: lnkdump reads LNK (Unix path) and prints exactly the lines given
# after its "link=" line.
expect_link() {
  local lnk=$1
  shift
  [ -f "$lnk" ] || { fail "missing shortcut $lnk"; return; }
  "$WINELOADER" "$(winpath "$LNKDUMP")" "$(winpath "$lnk")" 2>/dev/null </dev/null | tr -d '\r' | tail -n +2 >link.txt
  printf '%s\n' "$@" >expected-link.txt
  cmp -s expected-link.txt link.txt || fail "shortcut $lnk: $(diff expected-link.txt link.txt | head -12)"
}

# expect_reg_text KEY NAME DATA: `reg query` shows the REG_SZ value NAME of KEY with DATA.
expect_reg_text() {
  reg_query "$1" "$CASE_DIR/query.txt" || { fail "missing key $1"; return; }
  tr -d '\r' <"$CASE_DIR/query.txt" | grep -qF "    $2    REG_SZ    $3" || fail "$1: no value $2 = $3 ($(tr -d '\r' <"$CASE_DIR/query.txt" | grep -F "$2" | head -2))"
}

# expect_record FILE LINE: the stand-ins' record FILE (in records/) holds exactly LINE among its
# lines; with a LINE ending in "|", a line that begins with it.
expect_record() {
  [ -f "records/$1" ] || { fail "no record records/$1"; return; }
  local lines
  lines=$(sed 's/^\xEF\xBB\xBF//' "records/$1" | tr -d '\r')
  if [[ $2 == *'|' ]]; then
    grep -qF -- "$2" <<<"$lines" || fail "records/$1 lacks: $2 ($(head -3 <<<"$lines"))"
  else
    grep -qxF -- "$2" <<<"$lines" || fail "records/$1 lacks: $2 ($(head -3 <<<"$lines"))"
  fi
}

# cpath PATH: the Windows form (drive C) of a path below the prefix's drive_c.
cpath() { local p=${1#"$WINEPREFIX_DIR/drive_c"}; printf 'C:%s' "${p//\//\\}"; }

# The whole footprint of the sample, read back, then removed by UnInstall.exe through both
# stages: drive C and the registry are as they were before, apart from what is left on purpose.
case_integration_sample_footprint() {
  new_case integration_sample_footprint
  integration_clean
  integration_package || return
  snapshot before
  with_records install_package
  expect_exit 0
  expect_count 0 '^window '
  local I=$INSTALL programs desktop arp='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sample Game'

  # Shortcuts: three in the program group, one on the desktop from the finish action.
  programs=$(user_folder 'Start Menu/Programs')
  desktop=$(user_folder '/Desktop')
  expect_link "$programs/Kestrava Interactive/Sample Game/Sample Game.lnk" "target=$I\\Game.exe" "arguments=" \
    "folder=$I" "description=Sample Game" "icon=,0"
  expect_link "$programs/Kestrava Interactive/Sample Game/Sample Game Windowed.lnk" "target=$I\\Game.exe" \
    "arguments=-window" "folder=$I" "description=Sample Game Windowed" "icon=$I\\Game.exe,1"
  expect_link "$programs/Kestrava Interactive/Sample Game/Manual.lnk" "target=$I\\manual.txt" "arguments=" \
    "folder=$I" "description=Manual" "icon=,0"
  expect_link "$desktop/Sample Game.lnk" "target=$I\\Game.exe" "arguments=" "folder=$I" "description=Sample Game" \
    "icon=,0"

  # Registration.
  # The entry starts the installed program, in quotation marks when its path has a blank.
  local uninstall_string="$I\\UnInstall.exe"
  [[ $uninstall_string == *' '* ]] && uninstall_string="\"$uninstall_string\""
  expect_reg_text "$arp" UninstallString "$uninstall_string"
  expect_reg_text "$arp" DisplayName "Sample Game"
  expect_reg_text "$APP_KEY" MAIN "$I"
  expect_reg_text "$APP_KEY\\Settings" InstallPath "$I"
  expect_reg_text 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' SampleGameTray "\"$I\\Game.exe\" -tray"
  expect_reg_text 'HKCU\Software\Kestrava Interactive\Sample Game' Volume 80
  expect_reg_text 'HKCR\.sgsave' '(Default)' SampleGame.Save
  expect_reg_text 'HKCR\SampleGame.Save\shell\open\command' '(Default)' "\"$I\\Game.exe\" \"%1\""
  expect_reg_text 'HKCR\SampleGame.Save\DefaultIcon' '(Default)' "$I\\Game.exe,0"
  expect_reg_text 'HKCR\.sglevel' '(Default)' SampleGame.Level
  expect_reg_text 'HKCR\.sglevel\AppsTable\SampleGame' '(Default)' "$I\\Game.exe"
  expect_reg_text 'HKCR\SampleGame.Level\shell\open\command' '(Default)' "\"$I\\Game.exe\" \"%1\""

  # The outside components, as the stand-ins saw them.
  expect_record dsetup.calls.txt 'DirectXSetupGetVersion 0x00040009 904'
  # Both run in the setup program's current folder, wherever the copy left it.
  expect_record DXSETUP.calls.txt "args=/silent|"
  expect_record OpenALwEAX.calls.txt "args=/s /r|"
  expect_record firstrun.calls.txt "args=--welcome|cwd=$I"
  expect_no_file records/repair.calls.txt
  expect_record configure.calls.txt "args=|"
  expect_record GameuxInstallHelper.calls.txt \
    "AddToGameExplorerA {00000000-0000-0000-0000-000000000000} scope=2 gdf=$I\\sample.gdf folder=$I\\"
  expect_record GameuxInstallHelper.calls.txt \
    "CreateTaskA {0000BEEF-0042-4A1B-8007-01020304050F} scope=2 type=0 index=0 name=Play program=$I\\Game.exe arguments=-window"
  expect_record GameuxInstallHelper.calls.txt \
    "CreateTaskA {0000BEEF-0042-4A1B-8007-01020304050F} scope=2 type=1 index=0 name=Manual program=$I\\manual.txt arguments="
  expect_no_file "$INSTALL_DIR/firstrun.exe"
  expect_no_file "$INSTALL_DIR/repair.exe"

  # The log records all of it (the copy lines are checked by the copy cases).
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | grep -Ev '^[DFEZ]:' >log.txt
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | tail -n 1 | grep -qE '^Z:[0-9]+:[0-9a-f]{16}$' ||
    fail "UnInstall.log does not end with its closing record"
  local winprograms windesktop
  winprograms=$(cpath "$programs")
  windesktop=$(cpath "$desktop")
  printf '%s\n' "Sample Game" "W:$I\\Game.exe" "K:Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sample Game" \
    "K:Software\\Kestrava Interactive\\Sample Game" "C:.sgsave" "C:SampleGame.Save" "C:SampleGame.Save\\shell" \
    "C:SampleGame.Save\\shell\\open" "C:SampleGame.Save\\shell\\open\\command" "C:SampleGame.Save\\DefaultIcon" \
    "A:.sglevel:SampleGame" "K:Software\\Kestrava Interactive\\Sample Game\\Settings" \
    "V:Software\\Microsoft\\Windows\\CurrentVersion\\Run:SampleGameTray" "U:Software\\Kestrava Interactive\\Sample Game:Volume" \
    "G:{0000BEEF-0042-4A1B-8007-01020304050F}:$I\\GameuxInstallHelper.dll" >expected-log.txt
  cmp -s expected-log.txt log.txt || fail "UnInstall.log: $(diff expected-log.txt log.txt | head -20)"
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | grep -qxF "F:$windesktop\\Sample Game.lnk" ||
    fail "UnInstall.log lacks the desktop shortcut"
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | grep -qxF "D:$winprograms\\Kestrava Interactive" ||
    fail "UnInstall.log lacks the program group's folder"
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | grep -qxF "D:$winprograms" && fail "UnInstall.log names the user's Start-menu folder"

  # Both stages of the uninstall program.
  with_records drive --press "Remove $PRODUCT=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_exit 0
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_record GameuxInstallHelper.calls.txt "RemoveFromGameExplorer {0000BEEF-0042-4A1B-8007-01020304050F}"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
}

# small_install SCRIPT_LINES...: a signed silent installation in the case folder's "my setup"
# (a blank in the path) with setup.csv, over the steps' application key, driven from there;
# the transcript is moved into the case folder. With SMALL_WIZARD set, through the wizard
# instead (wizard_script and WIZARD_RULES of casesWizard.sh), for boxes that a silent
# installation does not show.
small_install() {
  mkdir -p "my setup" records
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" "my setup/"
  local pages=()
  if [ -n "${SMALL_WIZARD:-}" ]; then
    (cd "my setup" && wizard_script "$@") || { fail "cannot sign the script"; return 1; }
    pages=("${WIZARD_RULES[@]}")
  else
    (cd "my setup" && silent_script "$@") || { fail "cannot sign the script"; return 1; }
    app_key add
  fi
  (cd "my setup" && WINEDEBUG=-all,warn+seh with_records drive "${pages[@]}" "${SMALL_DRIVE[@]}" --class "Vedro Setup" -- "$SETUP"; echo "$EXIT" >exit.txt)
  EXIT=$(cat "my setup/exit.txt")
  mv "my setup/transcript.txt" "my setup/driver.log" .
  app_key delete
}
