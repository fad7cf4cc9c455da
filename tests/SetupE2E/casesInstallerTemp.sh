# shellcheck shell=bash
# Cases of the temporary installer folders that killed setup programs leave: the next setup
# program of the same game takes them once it holds the game's lock, and so does the game's
# removal; either takes only what the killed run wrote there (helpers in casesRoundTrip.sh,
# casesIntegration.sh and casesIntegrationRollback.sh).

# installer_temp_folders NAME: the folders of the prefix's temporary folders whose names begin
# with NAME, one a line.
installer_temp_folders() {
  find "$WINEPREFIX_DIR"/drive_c/users/*/Temp -maxdepth 1 -type d -name "$1*" 2>/dev/null || true
}

# Killed with its wizard open, before anything was copied: the next setup program of the game
# takes what the killed one wrote in its folder, but the player's notes put there, and leaves
# one of another game named alike. The killed run's folder, as it left it, put back under
# another run's name once the game is installed (over an installed game the package repairs it
# without a wizard): the game's removal takes it; the game then removes back to the snapshot.
case_installer_temp_of_a_killed_run_goes_with_the_next() {
  new_case installer_temp_of_a_killed_run_goes_with_the_next
  # What a failed run of these cases may have left.
  rm -rf "$WINEPREFIX_DIR"/drive_c/users/*/Temp/"$PRODUCT - Installer"*
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" --wizard || { roundtrip_forget; return; }
  cd pkg || return
  # No rule drives the wizard's window: it stays open until the driver's time-out kills the run.
  DRIVE_TIMEOUT=30 drive -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt "$CASE_DIR/killed-transcript.txt"
  mv driver.log "$CASE_DIR/killed-driver.log"
  cd "$CASE_DIR" || return
  grep -qx timeout killed-transcript.txt || fail "the setup program was not killed with its wizard open (exit $EXIT)"
  local killed
  killed=$(installer_temp_folders "$PRODUCT - Installer ")
  [ -n "$killed" ] || fail "the killed run left no temporary installer folder"
  rm -rf killed-folder
  cp -r "$(head -n 1 <<<"$killed")" killed-folder
  local folder
  while IFS= read -r folder; do
    [ -z "$folder" ] || printf 'my notes' >"$folder/notes.txt"
  done <<<"$killed"
  local temp other
  temp=$(find "$WINEPREFIX_DIR"/drive_c/users/*/Temp -maxdepth 0 -type d | head -1)
  other="$temp/Other Game - Installer 0123ABCD"
  mkdir -p "$other"

  cd pkg || return
  with_records drive --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" --press "Copying the files=Wait" \
    -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_exit 0
  expect_file "$INSTALL_DIR/Game.exe"
  while IFS= read -r folder; do
    [ -z "$folder" ] && continue
    [ "$(ls -A "$folder")" = notes.txt ] || fail "not the player's notes alone in $folder: $(ls -A "$folder")"
    rm -r "$folder"
  done <<<"$killed"
  [ -d "$other" ] || fail "another game's folder went: $other"
  rmdir "$other"

  local again="$temp/$PRODUCT - Installer 0BADF00D"
  cp -r killed-folder "$again"
  remove_through_arp
  expect_no_file "$again"
  expect_round_trip_clean
  roundtrip_forget
}
