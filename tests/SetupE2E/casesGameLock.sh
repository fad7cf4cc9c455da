# shellcheck shell=bash
# Cases of the lock that lets one program change a game at a time, between a setup program and
# a removal of the same game (helpers in casesSteps.sh, casesUninstall.sh, casesCopy.sh and
# casesIntegration.sh): each refuses with 5 while the other runs, and touches nothing.

# The game of both, by its Add/Remove Programs name (the log's first line, the script's U line).
LOCK_GAME='Lock Game'
LOCK_ARP_KEY="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$LOCK_GAME"

# lock_game_folder: GAME, a game folder with the uninstall program and a log of LOCK_GAME that
# names its Game Explorer entry (W: its Windows path).
lock_game_folder() {
  GAME=$CASE_DIR/game
  W=$(winpath "$GAME")
  place_uninstaller "$GAME"
  cp "$STANDINS/GameuxInstallHelper.dll" "$GAME/"
  printf 'exe' >"$GAME/Game.exe"
  crlf_lines "$LOCK_GAME" "D:$W" "F:$W\\Game.exe" "F:$W\\GameuxInstallHelper.dll" \
    "G:{0000BEEF-0042-4A1B-8007-01020304050F}:$W\\GameuxInstallHelper.dll" "F:$W\\UnInstall.exe" \
    "F:$W\\UnInstall.csv" "F:$W\\UnInstall.log" | close_log >"$GAME/UnInstall.log"
}

# wait_for_record FILE: waits (up to 30 s) until the stand-ins' record FILE exists.
wait_for_record() {
  local waited=0
  while [ ! -s "records/$1" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -s "records/$1" ] || fail "records/$1 never came"
}

# A silent setup program of the game while its removal runs (held in its Game Explorer call):
# the setup program ends with 5 without a window and logs why; the removal goes on.
case_game_lock_setup_during_removal() {
  new_case game_lock_setup_during_removal
  lock_game_folder
  mkdir -p records removal
  echo 4000 >records/GameuxInstallHelper.removesleep
  (
    cd removal || exit
    with_records drive --press "$LOCK_GAME Uninstall=OK" -- "$GAME/UnInstall.exe" "#@#$W\\UnInstall.log"
    echo "$EXIT" >exit.txt
  ) &
  local removal=$!
  wait_for_record GameuxInstallHelper.calls.txt
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  silent_script "U:D:UnInstall.exe:$LOCK_GAME:$LOCK_GAME" || { fail "cannot sign the script"; return; }
  WINEDEBUG=-all,warn+seh drive_installed --class "Vedro Setup" -- "$SETUP"
  wait "$removal"
  expect_exit 5
  expect_no_line '^window '
  expect_logged "E2E Game is being removed. Start the setup program again when the removal has ended."
  expect_no_file install
  [ "$(cat removal/exit.txt)" = 0 ] || fail "the removal ended with $(cat removal/exit.txt)"
  expect_no_file "$GAME/Game.exe"
}

# Both stages of a removal while a silent setup program of the game runs (held while its
# DirectX installer runs): each says that the setup program is running and ends with 5,
# without asking; the game stays, and the setup program ends as it would have.
case_game_lock_removal_during_setup() {
  new_case game_lock_removal_during_setup
  lock_game_folder
  mkdir -p "my setup/DirectX" records install
  cp "$STANDINS/recorder.exe" "my setup/DirectX/DXSETUP.exe"
  echo 6000 >records/DXSETUP.sleep
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" "my setup/"
  printf 'uninstall' >"my setup/UnInstall.exe"
  (cd "my setup" && silent_script "U:D:\\UnInstall.exe:$LOCK_GAME:$LOCK_GAME" "Q:directx:silent" \
    "F:UnInstall.exe:UnInstall.exe") ||
    { fail "cannot sign the script"; return; }
  app_key add
  (
    cd "my setup" || exit
    WINEDEBUG=-all,warn+seh with_records drive --class "Vedro Setup" -- "$SETUP"
    echo "$EXIT" >exit.txt
  ) &
  local setup=$! stage
  wait_for_record DXSETUP.calls.txt
  for stage in first second; do
    if [ $stage = first ]; then
      drive --press "$LOCK_GAME Uninstall=OK" -- "$GAME/UnInstall.exe"
    else
      drive --press "$LOCK_GAME Uninstall=OK" -- "$GAME/UnInstall.exe" "#@#$W\\UnInstall.log"
    fi
    mv transcript.txt "$stage-transcript.txt"
    [ "$EXIT" = 5 ] || fail "the $stage stage ended with $EXIT, expected 5"
    grep -qx "text \"The setup program of $LOCK_GAME is running. Wait until it has ended, then remove $LOCK_GAME again.\"" \
      "$stage-transcript.txt" || fail "the $stage stage did not say that the setup program runs: $(grep '^text' "$stage-transcript.txt")"
    ! grep -q '^text "Remove ' "$stage-transcript.txt" || fail "the $stage stage asked"
  done
  wait "$setup"
  app_key delete
  reg_remove "$LOCK_ARP_KEY"
  [ "$(cat "my setup/exit.txt")" = 0 ] || fail "the setup program ended with $(cat "my setup/exit.txt")"
  expect_file "$GAME/Game.exe"
  expect_file "$GAME/UnInstall.log"
}
