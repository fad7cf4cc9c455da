# shellcheck shell=bash
# Cases of a repair stopped while it puts a replaced file in place: over the installed sample,
# the same setup program runs again with the test seam of putting a file in place
# (GAMESETUP_TEST_PLACE, Setup/Common/replacedFile.hpp) set to kill it, or to fail that step,
# at one step of replacing Game.exe or UnInstall.exe. The file's name then holds a whole file,
# the one installed; Add/Remove Programs removes what the log names inside the install folder
# (the log the killed repair took over has no closing record), and the log as first installed,
# put back, removes the rest but the repair's temporary installer folder, back to the snapshot
# from before the first installation (helpers in casesRoundTripRepair.sh, casesRoundTrip.sh,
# casesInstallerTemp.sh and casesIntegration.sh).

# expect_whole FILE: the installed FILE is byte for byte what the first installation put there.
expect_whole() {
  local now
  now=$(cd "$INSTALL_DIR" && sha256sum "./$1" 2>/dev/null) || { fail "no file at $1"; return; }
  grep -qxF -- "$now" installed.sha256 || fail "$1 is not the installed file: $now"
}

# replace_killed_case NAME FILE STEP: the repair killed at STEP of replacing FILE.
replace_killed_case() {
  repair_case "$1" || return
  mkdir -p installed
  cp "$INSTALL_DIR/UnInstall.log" "$INSTALL_DIR/UnInstall.exe" "$INSTALL_DIR/UnInstall.csv" \
    "$INSTALL_DIR/GameuxInstallHelper.dll" installed/
  GAMESETUP_TEST_PLACE="$2:$3:kill" with_records install_package
  ! grep -q 'installation failed\|was installed' driver.log || fail "the repair was not killed at $3"
  expect_whole "$2"
  # The log the killed repair took over has no closing record: an interrupted installation's.
  remove_through_arp "text \"$PRODUCT was removed as far as its uninstall log names it, but the installation that wrote the log did not finish (${INSTALL//\\/\\\\}\\\\UnInstall.log): parts of $PRODUCT that it does not name may still be there.\""
  expect_no_file "$INSTALL_DIR"
  remove_outside_rest installed/UnInstall.log installed
  # The killed repair's temporary installer folder, which only its log named, stays as well.
  local folder
  while IFS= read -r folder; do
    [ -z "$folder" ] || rm -rf "$folder"
  done <<<"$(installer_temp_folders "$PRODUCT - Installer ")"
  expect_round_trip_clean
  roundtrip_forget
}

case_replace_killed_game_kept() { replace_killed_case replace_killed_game_kept Game.exe flush; }
case_replace_killed_game_flushed() { replace_killed_case replace_killed_game_flushed Game.exe take; }
case_replace_killed_game_placed() { replace_killed_case replace_killed_game_placed Game.exe placed; }
case_replace_killed_uninstall_kept() { replace_killed_case replace_killed_uninstall_kept UnInstall.exe flush; }
case_replace_killed_uninstall_flushed() { replace_killed_case replace_killed_uninstall_flushed UnInstall.exe take; }
case_replace_killed_uninstall_placed() { replace_killed_case replace_killed_uninstall_placed UnInstall.exe placed; }

# Game.exe's copy cannot take its name: the silent repair answers the copy's box with Abort and
# ends with the error, and Game.exe is the file from before, with nothing of it left aside (the
# log, written back by the rollback, is the one file that may differ).
case_replace_failed() {
  repair_case replace_failed || return
  GAMESETUP_TEST_PLACE="Game.exe:take:fail" with_records install_package
  expect_logged "Cannot create $INSTALL\\Game.exe"
  expect_logged "The installation failed."
  expect_exit 1
  tree_digest "$INSTALL_DIR" | grep -v ' \./UnInstall\.log$' >repaired.sha256
  grep -v ' \./UnInstall\.log$' installed.sha256 | diff - repaired.sha256 >tree.diff || fail "the failed copy changed the game: $(head -10 tree.diff)"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
