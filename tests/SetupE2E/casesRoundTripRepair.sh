# shellcheck shell=bash
# Cases of a failed repair: over the installed sample, the same setup program run again fails
# part-way and ends with 1; the installed game is then byte for byte what it was (the files
# the repair had already replaced are put back), and Add/Remove Programs removes it back to the
# snapshot from before the first installation (helpers in casesRoundTrip.sh,
# casesIntegration.sh and casesCopy.sh).

# tree_digest DIR: every folder and every file of DIR with its SHA-256, sorted.
tree_digest() { (cd "$1" && find . -type d | sort && find . -type f -exec sha256sum {} + | sort -k2); }

# repair_case NAME: the sample installed into C:\Games\Sample Game, and its tree's digest in
# installed.sha256.
repair_case() {
  new_case "$1"
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return 1; }
  with_records install_package
  expect_exit 0
  mv transcript.txt first-transcript.txt
  tree_digest "$INSTALL_DIR" >installed.sha256
}

# expect_game_as_installed: the silent repair ended with 1, without a box, and left the
# installed tree as it was.
expect_game_as_installed() {
  expect_logged "The installation failed."
  expect_no_line '^window '
  expect_exit 1
  tree_digest "$INSTALL_DIR" >repaired.sha256
  diff installed.sha256 repaired.sha256 >tree.diff || fail "the failed repair changed the game: $(head -10 tree.diff)"
}

# A source that cannot be read (a cut download): the copy stops at the uninstall program's
# texts, the last item, after every other file was replaced.
case_repair_source_unreadable() {
  repair_case repair_source_unreadable || return
  rm pkg/UnInstall.csv
  with_records install_package
  expect_logged "Cannot read $(winpath "$CASE_DIR/pkg")\\UnInstall.csv."
  expect_game_as_installed
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# An installed file held open by another program (the uninstall program that the player
# started): it cannot be replaced, and the files replaced before it are put back.
case_repair_file_held_open() {
  repair_case repair_file_held_open || return
  local held=$INSTALL_DIR/UnInstall.exe
  "$WINELOADER" "$STANDINS/holdfile.exe" "$INSTALL\\UnInstall.exe" >hold.log 2>&1 </dev/null &
  local holder=$! waited=0
  while [ ! -e "$held.held" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -e "$held.held" ] || fail "the file was not held"
  with_records install_package
  touch "$held.release"
  wait "$holder" || fail "the holder ended with $?"
  rm -f "$held.held" "$held.release"
  expect_logged "Cannot create $INSTALL\\UnInstall.exe."
  expect_game_as_installed
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# A fresh installation over a file of the player's own where the sample puts the uninstall
# program's texts, whose source cannot be read: the run ends with 1, the player's file is there
# byte for byte, and nothing else of the game stays.
case_install_over_players_file_source_unreadable() {
  new_case install_over_players_file_source_unreadable
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  mkdir -p "$INSTALL_DIR"
  printf 'the player'"'"'s own texts\r\n\377\000\r\n' >players.csv
  cp players.csv "$INSTALL_DIR/UnInstall.csv"
  rm pkg/UnInstall.csv
  # Silent: the copy error is answered with Abort and logged, as every box of a silent run.
  with_records install_package
  expect_logged "Cannot read $(winpath "$CASE_DIR/pkg")\\UnInstall.csv."
  expect_logged "The installation failed."
  expect_exit 1
  cmp players.csv "$INSTALL_DIR/UnInstall.csv" >cmp.txt 2>&1 || fail "the player's file changed: $(cat cmp.txt)"
  local left
  left=$(cd "$INSTALL_DIR" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
  [ "$left" = "./UnInstall.csv " ] || fail "left in the game's folder: $left"
  # Without the player's file, and the game's key that install_package made before the run, the
  # prefix is as before.
  rm -rf "$INSTALL_DIR"
  wine_call reg.log reg delete "$APP_KEY" /f || fail "cannot delete $APP_KEY"
  expect_round_trip_clean
  roundtrip_forget
}

# A silent repair while a program runs from Game.exe (a stand-in that stays running): Wine, as
# Windows, replaces no such file by a rename but renames it, so the running file is renamed
# aside and the new one takes its name. Once the program has ended, the removal leaves nothing,
# no kept name either.
case_repair_game_running_silent() {
  repair_case repair_game_running_silent || return
  local game=$INSTALL_DIR/Game.exe hold=$CASE_DIR/running.txt
  cp "$STANDINS/holdfile.exe" "$game"
  printf 'held by the running game\n' >"$hold"
  "$WINELOADER" "$INSTALL\\Game.exe" "$(winpath "$hold")" >hold.log 2>&1 </dev/null &
  local holder=$! waited=0
  while [ ! -e "$hold.held" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -e "$hold.held" ] || fail "the stand-in did not start from Game.exe"
  with_records install_package
  expect_exit 0
  cmp -s files/Game.exe "$game" || fail "Game.exe was not replaced while it ran"
  expect_file "$game.gs~o"
  touch "$hold.release"
  wait "$holder" || fail "the stand-in ended with $?"
  rm -f "$hold" "$hold.held" "$hold.release"
  remove_through_arp
  [ -z "$(find "$INSTALL_DIR" -name '*.gs~*' 2>/dev/null)" ] || fail "kept names left: $(find "$INSTALL_DIR" -name '*.gs~*')"
  expect_round_trip_clean
  roundtrip_forget
}

# The same through the wizard (the sample with "forceinstall yes": installed, then repaired,
# through its pages): the copy of Game.exe shows a box that names the file and asks to close the
# program; the stand-in is ended while the box shows (the driver waits for closed.txt before it
# answers), then Retry replaces the file, and the repair keeps no name aside.
case_repair_game_running_wizard() {
  new_case repair_game_running_wizard
  roundtrip_prepare
  SAMPLE_EXTRA_LAYOUT='setting forceinstall yes' integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  local wizard=(--press "This wizard installs=#12324" --press "will be installed in this folder=#12324"
    --press "Copying the files=Wait")
  COPY_WIZARD=1 with_records install_package "${wizard[@]}"
  expect_exit 0
  mv transcript.txt first-transcript.txt
  local game=$INSTALL_DIR/Game.exe hold=$CASE_DIR/running.txt closed=$CASE_DIR/closed.txt
  cp "$STANDINS/holdfile.exe" "$game"
  printf 'held by the running game\n' >"$hold"
  # The stand-in runs from Game.exe until the box is in the transcript (or the run ended without
  # it); then it is ended, and only once it has ended is the box answered.
  (
    "$WINELOADER" "$INSTALL\\Game.exe" "$(winpath "$hold")" >hold.log 2>&1 </dev/null &
    holder=$! rc=0
    for _ in $(seq 1200); do
      grep -q 'is in use by' pkg/transcript.txt 2>/dev/null || [ -e "$hold.release" ] && break
      sleep 0.1
    done
    touch "$hold.release"
    wait "$holder" || rc=$?
    echo "$rc" >holder.rc
    touch "$closed"
  ) &
  local ender=$! waited=0
  while [ ! -e "$hold.held" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -e "$hold.held" ] || fail "the stand-in did not start from Game.exe"
  COPY_WIZARD=1 with_records install_package "${wizard[@]}" --wait-for "is in use by=$(winpath "$closed")" \
    --press "is in use by=Retry"
  touch "$hold.release"
  wait "$ender" || true
  [ "$(cat holder.rc 2>/dev/null)" = 0 ] || fail "the stand-in ended with $(cat holder.rc 2>/dev/null)"
  expect_count 1 "^text \"$(regex "$INSTALL\\Game.exe") is in use by a program that runs from it\\. Close that program, then choose Retry\\.\"$"
  expect_line "^waited for \"$(regex "$(winpath "$closed")")\"$"
  expect_line '^press "Retry"$'
  expect_no_line 'installation failed'
  expect_exit 0
  cmp -s files/Game.exe "$game" || fail "Game.exe was not replaced after Retry"
  [ -z "$(find "$INSTALL_DIR" -name '*.gs~*')" ] || fail "the repair left kept names: $(find "$INSTALL_DIR" -name '*.gs~*')"
  rm -f "$hold" "$hold.held" "$hold.release" "$closed"
  remove_through_arp
  [ -z "$(find "$INSTALL_DIR" -name '*.gs~*' 2>/dev/null)" ] || fail "kept names left: $(find "$INSTALL_DIR" -name '*.gs~*')"
  expect_round_trip_clean
  roundtrip_forget
}
