# shellcheck shell=bash
# Cases of the single-file setup.exe that a player double-clicks: the sample package made by
# makepackage as one setup.exe (the road's setup program carrying the script, its signature, the
# texts, the file list, the data bank, the resources and every volume) with the plain files
# beside it, started with no argument, once in its own folder (as Explorer starts it) and once
# by its full path from another folder; Add/Remove Programs then removes the game, down to the
# snapshot from before (helpers in casesCopy.sh, casesIntegration.sh and casesRoundTrip.sh).

# single_file_package [MAKEPACKAGE OPTIONS...]: the sample in files/ and its single-file package
# in pkg/, installing into C:\Games\Sample Game; fails the case when it cannot.
single_file_package() {
  package_tools || { fail "no package tools"; return 1; }
  INSTALL_DIR=$GAMES_DIR/Sample\ Game
  INSTALL=$(cpath "$INSTALL_DIR")
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" sample files || { fail "cannot make the sample"; return 1; }
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files files --out pkg --tools "$PACK_TOOLS" \
    --key "$SCRIPT_KEY" --install-folder "$INSTALL" "${PACKAGE_PROGRAMS[@]}" "$@" 2>makepackage.log ||
    { fail "cannot make the package: $(cat makepackage.log)"; return 1; }
  # Nothing but setup.exe and the plain files (the uninstall program among them): no data module,
  # script, signature or texts.
  local made expected="./UnInstall.csv ./UnInstall.exe ./changes.txt.xz ./manual.txt.gz ./readme.txt ./setup.exe "
  [[ " $* " != *" --no-uninstaller "* ]] || expected="./changes.txt.xz ./manual.txt.gz ./readme.txt ./setup.exe "
  made=$(cd pkg && find . -type f | LC_ALL=C sort | tr '\n' ' ')
  [ "$made" = "$expected" ] || fail "the package holds: $made"
}

# single_file_install FOLDER: pkg/setup.exe started with no argument, FOLDER being the current
# folder, over the application key (the silent installation); the transcript and the driver's
# log end up in the case folder.
single_file_install() {
  "$WINELOADER" reg add "$APP_KEY" /f >"$CASE_DIR/reg.log" 2>&1 </dev/null || fail "reg add $APP_KEY: $(cat "$CASE_DIR/reg.log")"
  cd "$1" || { fail "no folder $1"; return; }
  WINEDEBUG=-all,warn+seh with_records drive -- "$CASE_DIR/pkg/setup.exe"
  [ "$PWD" = "$CASE_DIR" ] || mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
}

# single_file_round_trip FOLDER: the round trip of the single-file package started in FOLDER
# (below the case's folder): installed, every file as in files/, the uninstall program in the
# install folder named by the Add/Remove Programs entry, then removed through it.
single_file_round_trip() {
  integration_clean
  roundtrip_forget
  mkdir -p "$GAMES_DIR"
  single_file_package || { roundtrip_forget; return; }
  snapshot before
  mkdir -p "$CASE_DIR/$1"
  single_file_install "$CASE_DIR/$1"
  expect_exit 0
  expect_count 0 '^window '
  expect_installed
  cmp -s "$UNINSTALL" "$INSTALL_DIR/UnInstall.exe" || fail "UnInstall.exe is not the road's uninstall program"
  cmp -s "$UNINSTALL_CSV" "$INSTALL_DIR/UnInstall.csv" || fail "UnInstall.csv is not the uninstall program's texts"
  expect_reg_text "$ARP_KEY" UninstallString "\"$INSTALL\\UnInstall.exe\""
  remove_through_arp
  expect_no_file "$INSTALL_DIR"
  ! reg_query "$ARP_KEY" query.txt || fail "the Add/Remove Programs entry is left"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
  roundtrip_forget
}

# Double-clicked: Explorer starts it in its own folder.
case_single_file_own_folder() {
  new_case single_file_own_folder
  single_file_round_trip pkg
}

# Started by its full path from another folder (a publisher's script, a shortcut, a command
# line): it finds the plain files beside itself all the same.
case_single_file_other_folder() {
  new_case single_file_other_folder
  single_file_round_trip elsewhere
  [ -z "$(ls -A elsewhere 2>/dev/null)" ] || fail "the other folder got files: $(ls -A elsewhere)"
}

# Made without the uninstall program (--no-uninstaller, which makepackage warns of): the game is
# installed, but setup makes no Add/Remove Programs entry that a player could not use, logs why
# and ends with the warnings' code.
case_single_file_without_uninstaller() {
  new_case single_file_without_uninstaller
  integration_clean
  rm -rf "$GAMES_DIR/Sample Game"
  single_file_package --no-uninstaller || return
  grep -q 'no UnInstall.exe in the package' makepackage.log || fail "makepackage did not warn: $(cat makepackage.log)"
  single_file_install "$CASE_DIR"
  expect_exit 4
  expect_count 0 '^window '
  expect_installed
  ! reg_query "$ARP_KEY" query.txt || fail "an Add/Remove Programs entry without its program was made"
  grep -q 'Not made: Add/Remove Programs entry .*Sample Game: its uninstall program .*UnInstall\.exe is not there' \
    driver.log || fail "the log does not say that the entry was not made, and why"
  rm -rf "$GAMES_DIR"
  integration_clean
}
