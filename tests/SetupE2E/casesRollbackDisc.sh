# shellcheck shell=bash
# Cases of the sample's second disc given up: the box that asks for it is cancelled (helpers in
# casesIntegrationRollback.sh).

# The box that asks for the second disc is cancelled: the installation ends as cancelled, and
# every file and folder goes, the install folder too.
case_integration_disc_box_cancelled() {
  SAMPLE_EXTRA_LAYOUT=$'script   C:SAMPLE_DISC2:SAMPLE_DISC2.id:\nscript   F:intro.pak:data\\intro.pak' \
    rollback_wizard_case integration_disc_box_cancelled || return
  snapshot before
  cd pkg || return
  with_records drive --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" --press "insert the disc=Cancel" \
    --press "Copying the files=Wait" -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_line '^text "The installation was cancelled\."$'
  expect_exit 2
  expect_no_file "$INSTALL_DIR"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
}
