# shellcheck shell=bash
# Cases of the system integration that fail or are cancelled: the rollback of the sample game,
# back to the snapshot from before (helpers in casesIntegration.sh).

# The Game Explorer library fails: the error message (in the log: the installation is silent),
# then the rollback takes every key, file, shortcut and folder the installation made (what it
# leaves is what the uninstall leaves).
case_integration_game_explorer_fails() {
  new_case integration_game_explorer_fails
  integration_clean
  integration_package || return
  mkdir -p records && : >records/GameuxInstallHelper.fail
  snapshot before
  with_records install_package
  expect_exit 1
  expect_logged "The installation failed."
  expect_no_line '^window '
  expect_record GameuxInstallHelper.calls.txt \
    "AddToGameExplorerA {00000000-0000-0000-0000-000000000000} scope=2 gdf=$INSTALL\\sample.gdf folder=$INSTALL\\"
  expect_no_file "$INSTALL_DIR"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
}

# The driver's rules for the sample's wizard road (every page shown; Next pressed by its
# command id), Cancel answered with Yes, the end boxes with OK; nothing else is pressed (the
# sheet shows a moment without texts between two pages, whose default button is no choice).
SAMPLE_WIZARD_RULES=(--press "This wizard installs=#12324" --press "Thank you for choosing=#12324"
  --press-once "I do not accept=I accept the licence agreement" --press "I do not accept=#12324"
  --press "will be installed in this folder=#12324" --press "Version found=#12324"
  --press "Cancel the installation=Yes" --press "was cancelled=OK" --press "installation failed=OK" --default Wait)

# cancel_when RECORD RULE...: in the background, once the stand-ins' record RECORD exists, a
# second driver presses Cancel on the copy page as the RULEs say and Yes to the question (the
# first one lets the page be); CANCELLER is its process. It looks for WAITER_MS milliseconds
# (8000 by default): the life of the program it drives.
cancel_when() {
  local record=$1
  shift
  cp "$STANDINS/recorder.exe" waiter.exe
  echo "${WAITER_MS:-8000}" >waiter.sleep
  (
    for _ in $(seq 480); do [ -e "records/$record" ] && break; sleep 0.25; done
    "$WINELOADER" "$(winpath "$UIDRIVER")" --transcript canceller.txt --timeout 30 --any --default Wait \
      "$@" --press "Cancel the installation=Yes" -- "$(winpath "$CASE_DIR/waiter.exe")" \
      >canceller.log 2>&1 </dev/null
  ) &
  CANCELLER=$!
}

# rollback_wizard_case NAME: a case with the sample's wizard package; its stand-ins' choice
# files go into records/.
rollback_wizard_case() {
  new_case "$1"
  integration_clean
  integration_package "" --wizard || return
  mkdir -p records
}

# rollback_wizard_run [RULE...]: installs on the wizard road with the extra driver rules; the
# cancel is rolled back to the snapshot from before: files, temporary folders and registry.
rollback_wizard_run() {
  snapshot before
  cd pkg || return
  with_records drive --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" "$@" --press "Copying the files=Wait" \
    -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  [ -z "${CANCELLER:-}" ] || wait "$CANCELLER" || true
  CANCELLER=
  expect_line '^text "The installation was cancelled\."$'
  expect_line '^exit 2$'
  ! grep -q 'seh' driver.log || fail "the setup program faulted: $(grep -m3 seh driver.log)"
  expect_no_file "$INSTALL_DIR"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
}

# Cancel on the copy page: the copy page waits for the second disc (its box open), so the
# Cancel waits until the disc is there and the step has returned.
case_integration_cancel_on_copy_page() {
  SAMPLE_EXTRA_LAYOUT=$'script   C:SAMPLE_DISC2:SAMPLE_DISC2.id:\nscript   F:intro.pak:data\\intro.pak' \
    rollback_wizard_case integration_cancel_on_copy_page || return
  echo intro >intro.pak
  (cd pkg && insert_disc_when '^press "Cancel"$' SAMPLE_DISC2 ../intro.pak)
  rollback_wizard_run --press "insert the disc=Wait" --press-once "Copying the files=Cancel"
}
