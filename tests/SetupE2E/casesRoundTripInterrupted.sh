# shellcheck shell=bash
# Cases of the sample game's installation killed part-way, as a power cut or the task manager
# ends it, then installed again and removed through Add/Remove Programs: afterwards the prefix
# equals its snapshot from before the first run (the README's list of what stays aside). The
# kill comes from the driver's time-out (it ends the setup program and every program it
# started) or from a stand-in told to end the setup program (helpers in casesRoundTrip.sh and
# casesIntegration.sh).

# How long the run held at the second disc's box may take to reach it before the driver ends it.
INTERRUPT_SECONDS=45

# interrupted_run POINT [DRIVER OPTIONS...]: the silent installation, ended at POINT; the killed
# run's log stays in the install folder, whole lines only.
interrupted_run() {
  local point=$1
  shift
  DRIVE_TIMEOUT=$INTERRUPT_SECONDS with_records install_package "$@"
  mv transcript.txt killed-transcript.txt
  grep -qx timeout killed-transcript.txt || [ "$EXIT" = 255 ] || fail "the setup program was not killed at $point (exit $EXIT)"
  [ -f "$INSTALL_DIR/UnInstall.log" ] || { fail "killed at $point: no UnInstall.log"; return; }
  cp "$INSTALL_DIR/UnInstall.log" killed.log
  [ "$(tail -c 2 killed.log | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "killed at $point: the log ends in a cut line"
}

# install_again: the same installation, run again to its end (no choice file holds it now).
install_again() {
  rm -f records/*.sleep records/*.kill
  with_records install_package
  expect_exit 0
  ! grep -q '^window ' transcript.txt || fail "the second run showed a window: $(grep -m3 '^window ' transcript.txt)"
  expect_file "$INSTALL_DIR/Game.exe"
}

# interrupted_case NAME: the package of the sample into C:\Games\Sample Game.
interrupted_case() {
  new_case "$1"
  # What a failed run of these cases may have left: the killed setup program's temporary folder.
  rm -rf "$WINEPREFIX_DIR"/drive_c/users/*/Temp/"Sample Game - Installer"*
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return 1; }
  mkdir -p records
}

# Killed while copying: the second disc's box waits (through the wizard: a silent installation
# asks for no disc). The next run (the disc there now) takes over the folders the killed run
# made.
case_interrupted_while_copying() {
  SAMPLE_EXTRA_LAYOUT=$'script   C:SAMPLE_DISC2:SAMPLE_DISC2.id:\nscript   F:intro.pak:data\\intro.pak' \
    interrupted_case interrupted_while_copying || return
  wine_call reg.log reg delete "$APP_KEY" /f || true
  COPY_WIZARD=1 interrupted_run copying --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" --press "Copying the files=Wait" \
    --press "insert the disc=Wait"
  grep -qi 'insert the disc' killed-transcript.txt || fail "the second disc was not asked for"
  ! reg_query "$ARP_KEY" query.txt || fail "Add/Remove Programs lists the game before its registration"
  mkdir -p pkg/SAMPLE_DISC2 && echo SAMPLE_DISC2 >pkg/SAMPLE_DISC2/SAMPLE_DISC2.id && echo intro >pkg/SAMPLE_DISC2/intro.pak
  install_again
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
