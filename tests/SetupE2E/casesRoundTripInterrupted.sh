# Cases of the sample game's installation killed part-way, as a power cut or the task manager
# ends it: then installed again and removed through Add/Remove Programs, or removed at once;
# afterwards the prefix equals its snapshot from before the first run (the README's list of what
# stays aside). The kill is the driver's: at its time-out it ends the setup program and every
# program it started, while the setup program waits at the chosen point (helpers in
# casesRoundTrip.sh and casesIntegration.sh).

# How long the killed run may take to reach its point before the driver ends it.
INTERRUPT_SECONDS=45

# interrupted_run POINT [DRIVER OPTIONS...]: the silent installation, held at POINT and ended
# by the driver's time-out; the killed run's log stays in the install folder, whole lines only.
interrupted_run() {
  local point=$1
  shift
  DRIVE_TIMEOUT=$INTERRUPT_SECONDS with_records install_package "$@"
  mv transcript.txt killed-transcript.txt
  grep -qx timeout killed-transcript.txt || fail "the setup program was not killed at $point (exit $EXIT)"
  [ -f "$INSTALL_DIR/UnInstall.log" ] || { fail "killed at $point: no UnInstall.log"; return; }
  cp "$INSTALL_DIR/UnInstall.log" killed.log
  [ "$(tail -c 2 killed.log | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "killed at $point: the log ends in a cut line"
}

# install_again: the same installation, run again to its end (no choice file holds it now).
install_again() {
  rm -f records/*.sleep
  with_records install_package
  expect_exit 0
  ! grep -q '^window ' transcript.txt || fail "the second run showed a window: $(grep -m3 '^window ' transcript.txt)"
  expect_file "$INSTALL_DIR/Game.exe"
}

# The package of the sample into C:\Games\Sample Game, for a case NAME.
interrupted_case() {
  new_case "$1"
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return 1; }
}

# Killed while copying: the second disc's box waits. The next run (the disc there now) takes
# over the folders the killed run made.
case_interrupted_while_copying() {
  SAMPLE_EXTRA_LAYOUT=$'script   C:SAMPLE_DISC2:SAMPLE_DISC2.id:\nscript   F:intro.pak:data\\intro.pak' \
    interrupted_case interrupted_while_copying || return
  interrupted_run copying --press "insert the disc=Wait"
  grep -qi 'insert the disc' killed-transcript.txt || fail "the second disc was not asked for"
  ! reg_query "$ARP_KEY" query.txt || fail "Add/Remove Programs lists the game before its registration"
  mkdir -p pkg/SAMPLE_DISC2 && echo SAMPLE_DISC2 >pkg/SAMPLE_DISC2/SAMPLE_DISC2.id && echo intro >pkg/SAMPLE_DISC2/intro.pak
  install_again
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# Killed while it registers the game with the Game Explorer, its registry entries, file types
# and shortcuts made: Add/Remove Programs removes it at once.
case_interrupted_while_registering() {
  interrupted_case interrupted_while_registering || return
  mkdir -p records && echo 600000 >records/GameuxInstallHelper.sleep
  interrupted_run registering
  expect_record GameuxInstallHelper.calls.txt "AddToGameExplorerA |"
  reg_query "$ARP_KEY" query.txt || fail "Add/Remove Programs does not list the game"
  rm -f records/*.sleep
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# Killed while its run-after program runs (after the registration, before the logs were
# written whole): the next run takes over the killed run's file types, keys and folders, and
# the removal leaves nothing.
case_interrupted_while_run_after_runs() {
  interrupted_case interrupted_while_run_after_runs || return
  mkdir -p records && echo 600000 >records/firstrun.sleep
  interrupted_run "the run-after program"
  expect_record firstrun.calls.txt "args=--welcome|"
  install_again
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# The same, removed at once: the uninstall program reads the log the killed run left, the copy
# of the run-after program included.
case_interrupted_run_after_removed_at_once() {
  interrupted_case interrupted_run_after_removed_at_once || return
  mkdir -p records && echo 600000 >records/firstrun.sleep
  interrupted_run "the run-after program"
  expect_file "$INSTALL_DIR/firstrun.exe"
  rm -f records/*.sleep
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
