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

# killed_wizard NAME: the setup program of the package in pkg/ started with no rule for its
# wizard, so that the driver's time-out kills it with the wizard open; its transcript is kept
# as NAME-transcript.txt.
killed_wizard() {
  cd pkg || return
  DRIVE_TIMEOUT=30 drive -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt "$CASE_DIR/$1-transcript.txt"
  mv driver.log "$CASE_DIR/$1-driver.log"
  cd "$CASE_DIR" || return
  grep -qx timeout "$1-transcript.txt" || fail "the setup program was not killed with its wizard open (exit $EXIT)"
}

# Killed with its wizard open, before anything was copied: the next setup program of the game
# takes what the killed one wrote in its folder, but the player's notes put there, and leaves
# one of another game named alike. Killed again over the installed game: its removal takes that
# run's folder; the game then removes back to the snapshot.
case_installer_temp_of_a_killed_run_goes_with_the_next() {
  new_case installer_temp_of_a_killed_run_goes_with_the_next
  # What a failed run of these cases may have left.
  rm -rf "$WINEPREFIX_DIR"/drive_c/users/*/Temp/"$PRODUCT - Installer"*
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" --wizard || { roundtrip_forget; return; }
  killed_wizard killed || return
  local killed
  killed=$(installer_temp_folders "$PRODUCT - Installer ")
  [ -n "$killed" ] || fail "the killed run left no temporary installer folder"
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

  killed_wizard killed-again || return
  killed=$(installer_temp_folders "$PRODUCT - Installer ")
  [ -n "$killed" ] || fail "the run killed over the installed game left no temporary installer folder"
  remove_through_arp
  while IFS= read -r folder; do
    [ -z "$folder" ] || expect_no_file "$folder"
  done <<<"$killed"
  expect_round_trip_clean
  roundtrip_forget
}
