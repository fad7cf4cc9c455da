# shellcheck shell=bash
# Cases of the sample game's installation killed while its run-after program runs (after the
# registration, before the logs were written whole; helpers in casesRoundTripInterrupted.sh).

# interrupted_at_run_after NAME: the run-after stand-in ends the setup program, then runs on for
# a moment.
interrupted_at_run_after() {
  interrupted_case "$1" || return 1
  : >records/firstrun.kill
  echo 2000 >records/firstrun.sleep
  interrupted_run "the run-after program"
  expect_record firstrun.calls.txt "killed parent|yes"
}

# The next run takes over the killed run's file types, keys and folders, and the removal
# leaves nothing.
case_interrupted_while_run_after_runs() {
  interrupted_at_run_after interrupted_while_run_after_runs || return
  install_again
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# Removed at once: the uninstall program reads the log the killed run left, which has no closing
# record, removes what it names inside the install folder, the copy of the run-after program
# included, and its last box says that the installation did not finish. The same log, sealed by
# hand and put back, removes the rest.
case_interrupted_run_after_removed_at_once() {
  interrupted_at_run_after interrupted_run_after_removed_at_once || return
  expect_file "$INSTALL_DIR/firstrun.exe"
  rm -f records/*.sleep records/*.kill
  mkdir -p killed
  cp "$INSTALL_DIR/UnInstall.log" "$INSTALL_DIR/UnInstall.exe" "$INSTALL_DIR/UnInstall.csv" \
    "$INSTALL_DIR/GameuxInstallHelper.dll" killed/
  seal_log killed/UnInstall.log
  remove_through_arp "$(removal_box interrupted)"
  expect_no_file "$INSTALL_DIR/firstrun.exe"
  remove_outside_rest killed/UnInstall.log killed
  expect_round_trip_clean
  roundtrip_forget
}
