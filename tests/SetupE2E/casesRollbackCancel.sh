# shellcheck shell=bash
# Cases of cancelling the sample's wizard road late: while it is registered and while a
# post-install program runs; each is rolled back to the snapshot from before (helpers in
# casesIntegrationRollback.sh).

# Cancel while the game is registered (the Game Explorer takes its time): the registration's
# keys, file types and shortcuts go again.
case_integration_cancel_at_registration() {
  rollback_wizard_case integration_cancel_at_registration || return
  # The page answers no text while the step holds its thread: Cancel is pressed by its id, and
  # the page takes it once the step has returned. Until the thread has not taken a message for
  # 5 s, each read of the page waits a second for it, so the second driver can only press
  # after that: the registration takes 15 s, and that driver looks for 20, to leave it time on
  # a loaded machine.
  echo 15000 >records/GameuxInstallHelper.sleep
  WAITER_MS=20000 cancel_when GameuxInstallHelper.calls.txt --press-once "=#2"
  DRIVE_TIMEOUT=120 rollback_wizard_run
  expect_no_file records/firstrun.calls.txt
}

# Cancel while a post-install program runs: the rollback waits until it has ended, and no
# further one starts.
case_integration_cancel_during_post_install() {
  rollback_wizard_case integration_cancel_during_post_install || return
  echo 15000 >records/firstrun.sleep
  cancel_when firstrun.calls.txt --press-once "Copying the files=Cancel"
  rollback_wizard_run
  expect_record firstrun.calls.txt "ended|cwd there"
}
