# shellcheck shell=bash
# Cases of the exit codes that no other case file reaches (helpers in casesSteps.sh and
# casesUninstall.sh): a failed upgrade hand-over, an installation whose shortcut is not made,
# a removal that cannot remove a file another program keeps open, one whose first stage
# cannot hand over to its temporary copy, and an update run whose after-update program is missing.

EXIT_ARP_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\E2E Exit'

# The earlier installation cannot be removed for the upgrade: its uninstall log is missing (its
# UnInstall.exe refuses with 3), or its UnInstall.exe is missing (it cannot be started). The
# setup program says why, ends as failed without the wizard, and the earlier installation
# stays as it was.
case_exit_codes_upgrade_fails() {
  local variant install I
  for variant in no_log no_program; do
    new_case "exit_codes_upgrade_fails_$variant"
    install=$CASE_DIR/install
    I=$(winpath "$install")
    place_uninstaller "$install"
    [ "$variant" = no_program ] && rm "$install/UnInstall.exe"
    printf 'old' >"$install/old.marker"
    printf 'old' >"$install/old.dat"
    { cat "$SOURCE_DIR/tests/SetupE2E/setup.csv"; printf 'SETUP_STR_UPGRADE,"Upgrade %%0?","Mettre %%0 à jour ?"\n'; } >setup.csv
    signed_script "A:E2E Game" "L:1000" "I:N:$I" "R:$STEPS_APP_KEY" "U:U:new.marker:old.marker" \
      "Q:directx:no" "Q:openAL:no" || { fail "cannot sign the script"; continue; }
    app_key add
    drive --class "Vedro Setup" --press "Upgrade E2E Game=Yes" -- "$SETUP"
    expect_key "HKLM\\$STEPS_APP_KEY"
    app_key delete
    expect_exit 1
    if [ "$variant" = no_log ]; then
      expect_line '^text "The installed E2E Game could not be removed for the upgrade: its uninstall program ended with code 3\."$'
    else
      expect_line '^text "The uninstall program of the installed E2E Game could not be started: .+"$'
    fi
    expect_line '^text "The installation failed\."$'
    expect_no_line 'This wizard installs'
    expect_file "$install/old.marker"
    expect_file "$install/old.dat"
  done
}

# A shortcut that cannot be made (its program group's name is no valid folder name): the
# installation goes on silently and ends with the warnings' code, and its log lists no link.
case_exit_codes_shortcut_not_made() {
  new_case exit_codes_shortcut_not_made
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install
  printf 'game' >game.exe
  printf 'uninstall' >UnInstall.exe
  local folder
  folder=$(winpath "$CASE_DIR/install")
  signed_script "U:D:\\UnInstall.exe:E2E Exit:E2E Exit" "A:E2E Game" "L:1000" "I:N:$folder" "R:$STEPS_APP_KEY" \
    "Q:forceinstall:silent" "Q:directx:no" "Q:openAL:no" "F:game.exe:game.exe" "F:UnInstall.exe:UnInstall.exe" "G:E2E <Exit>" \
    "S:Play:game.exe" || { fail "cannot sign the script"; return; }
  drive_installed --class "Vedro Setup" -- "$SETUP"
  reg_remove "$EXIT_ARP_KEY"
  expect_exit 4
  expect_no_line '^window '
  expect_file install/game.exe
  expect_file install/UnInstall.log
  if [ -f install/UnInstall.log ]; then
    ! grep -q '\.lnk' install/UnInstall.log || fail "UnInstall.log lists a link that was not made"
    ! grep -qF 'E2E <Exit>' install/UnInstall.log || fail "UnInstall.log lists a folder that was not made"
    grep -qF "F:$folder\\game.exe" install/UnInstall.log || fail "UnInstall.log lacks the installed file"
  fi
}

# Another program keeps an installed file open without sharing its deletion while stage 2
# removes the game: the removal goes on past it and ends with the failure code; the file stays.
case_exit_codes_removal_file_in_use() {
  new_case exit_codes_removal_file_in_use
  GAME=$CASE_DIR/game
  W=$(winpath "$GAME")
  place_uninstaller "$GAME"
  printf 'exe' >"$GAME/Game.exe"
  printf 'data' >"$GAME/data.pak"
  crlf_lines "Test Game" "D:$W" "F:$W\\Game.exe" "F:$W\\data.pak" "F:$W\\UnInstall.exe" "F:$W\\UnInstall.csv" \
    "F:$W\\UnInstall.log" | close_log >"$GAME/UnInstall.log"
  "$WINELOADER" "$(winpath "$STANDINS/holdfile.exe")" "$W\\data.pak" >holder.log 2>&1 </dev/null &
  local holder=$! waited=0
  while [ ! -e "$GAME/data.pak.held" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -e "$GAME/data.pak.held" ] || fail "the holder did not open data.pak"
  drive -- "$GAME/UnInstall.exe" "#@#$W\\UnInstall.log"
  : >"$GAME/data.pak.release"
  wait "$holder" || fail "the holder ended with $?"
  expect_exit 1
  expect_file "$GAME/data.pak"
  expect_no_file "$GAME/Game.exe"
  expect_no_file "$GAME/UnInstall.log"
  expect_line '^window #32770 "Test Game Uninstall"$'
  expect_line '^text "Test Game could not be removed completely\. These are still there:'
}

# The temporary folder does not exist: the first stage cannot make its copy there. After the
# player's Yes it says what failed and why, ends as failed, and the game stays as it was.
case_exit_codes_uninstall_no_temporary_folder() {
  new_case exit_codes_uninstall_no_temporary_folder
  GAME=$CASE_DIR/game
  W=$(winpath "$GAME")
  local missing
  missing="$(winpath "$CASE_DIR")\\no such folder"
  place_uninstaller "$GAME"
  printf 'exe' >"$GAME/Game.exe"
  crlf_lines "Test Game" "D:$W" "F:$W\\Game.exe" "F:$W\\UnInstall.exe" "F:$W\\UnInstall.csv" \
    "F:$W\\UnInstall.log" >"$GAME/UnInstall.log"
  drive --env "TEMP=$missing" --env "TMP=$missing" --press "Remove Test Game=Yes" \
    --press "Test Game Uninstall=OK" -- "$GAME/UnInstall.exe"
  expect_exit 1
  expect_line '^text "Test Game could not be removed: the removal stopped on an error \(cannot create a file in .*no such folder'
  expect_file "$GAME/Game.exe"
  expect_file "$GAME/UnInstall.log"
  expect_no_file "$CASE_DIR/no such folder"
}

# An update run (-updater) whose after-update program (M line) is missing: the game is
# installed, and the program that did not start is a warning.
case_exit_codes_after_update_not_started() {
  new_case exit_codes_after_update_not_started
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install
  printf 'game' >game.exe
  silent_script "F:game.exe:game.exe" "M:no such updater.exe" || { fail "cannot sign the script"; return; }
  drive_installed --class "Vedro Setup" -- "$SETUP" -updater
  expect_exit 4
  expect_no_line '^window '
  expect_file install/game.exe
}
