# shellcheck shell=bash
# Cases of the result dialog and its finish actions (helpers in casesIntegration.sh).

# The result dialog: three finish actions with captions, the second ticked: three boxes with
# the template's ids, that tick, the button 7 pixels below the last box and the dialog 7 below
# the button. Ticking the third and unticking the second runs the third only, then the success
# message follows the program waited for. (Through the wizard: a silent installation shows no
# dialog and runs the ticked actions.)
case_integration_result_dialog() {
  new_case integration_result_dialog
  mkdir -p "my setup"
  local name
  for name in first second third hidden; do cp "$STANDINS/recorder.exe" "my setup/$name.exe"; done
  # shellcheck disable=SC2034 # read by small_install (casesIntegration.sh)
  SMALL_DRIVE=(--geometry --press-once "Second action=#1025;#1024;OK")
  SMALL_WIZARD=1 small_install "W: :S:first.exe|First action" "W:+:S:second.exe|Second action" "W: :S:third.exe|Third action" \
    "W:+:S:hidden.exe" || return
  # Through the wizard (a silent installation shows no dialog): its pages come first.
  mv transcript.txt wizard-transcript.txt
  sed -n '/^window #32770 "E2E Game Setup"$/,$p' wizard-transcript.txt >transcript.txt
  expect_exit 0
  expect_line '^window #32770 "E2E Game Setup"$'
  expect_line '^text "E2E Game is installed\."$'
  expect_line '^check "First action" clear$'
  expect_line '^check "Second action" checked$'
  expect_line '^check "Third action" clear$'
  expect_count 3 '^check '
  expect_count 3 '^geometry #102[345] '
  local last button client
  last=$(awk '$1 == "geometry" && $2 == "#1025" { print $4 + $6 }' transcript.txt | head -1)
  button=$(awk '$1 == "geometry" && $2 == "#1" { print $4 " " $6 }' transcript.txt | head -1)
  client=$(awk '$1 == "client" { print $3 }' transcript.txt | head -1)
  [ -n "$last" ] && [ "${button% *}" = $((last + 7)) ] || fail "the button's top ${button% *} is not 7 below the last box's bottom $last"
  [ -n "$button" ] && [ "$client" = $((${button% *} + ${button#* } + 7)) ] ||
    fail "the client height $client does not end 7 below the button ($button)"
  expect_no_file records/first.calls.txt
  expect_no_file records/second.calls.txt
  expect_no_file records/hidden.calls.txt
  expect_record third.calls.txt "args=|"
  expect_line '^text "E2E Game was installed\."$'
}

# The same actions in a silent installation: no dialog and no box; the action the dialog would
# offer ticked runs, as after OK, and the others do not.
case_integration_result_dialog_silent() {
  new_case integration_result_dialog_silent
  mkdir -p "my setup"
  local name
  for name in first second third hidden; do cp "$STANDINS/recorder.exe" "my setup/$name.exe"; done
  # shellcheck disable=SC2034 # read by small_install (casesIntegration.sh)
  SMALL_DRIVE=()
  small_install "W: :S:first.exe|First action" "W:+:S:second.exe|Second action" "W: :S:third.exe|Third action" \
    "W:+:S:hidden.exe" || return
  expect_exit 0
  expect_no_line '^window '
  expect_record second.calls.txt "args=|"
  expect_no_file records/first.calls.txt
  expect_no_file records/third.calls.txt
  expect_no_file records/hidden.calls.txt
  expect_logged "E2E Game was installed."
}
