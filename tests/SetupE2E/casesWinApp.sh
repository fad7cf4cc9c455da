# shellcheck shell=bash
# Cases of uidriver and the WinApp classes, on the demonstration program.

# Rules answer the first box, fill the dialog (text, check box, radio group) and press OK.
case_demo_rules() {
  new_case demo_rules
  drive --class "WinApp Demo" --press "First box=Yes" --set "Your name=#1001=Wine tester" \
    --press "Your name=I agree;Second;OK" -- "$DEMO"
  expect_exit 7
  expect_line '^window #32770 "WinApp Demo"$'
  expect_line '^text "First box: show the dialog\?"$'
  expect_line '^press "Yes"$'
  expect_line '^window WinApp Demo "Demo dialog"$'
  expect_line '^edit "initial"$'
  expect_line '^set #1001 "Wine tester"$'
  expect_line '^press "I agree"$'
  expect_line '^text "Second box: OK, name=Wine tester, agree=1, choice=2"$'
  expect_line '^exit 7$'
}

# Without rules the default buttons are pressed: Yes, then the dialog's OK with its first values.
case_demo_defaults() {
  new_case demo_defaults
  drive --class "WinApp Demo" -- "$DEMO"
  expect_exit 7
  expect_line '^text "Second box: OK, name=initial, agree=0, choice=1"$'
  expect_count 3 '^window '
}

# --default names the button for every box; No on the first box ends the program at once.
case_demo_default_button() {
  new_case demo_default_button
  drive --default No -- "$DEMO"
  expect_exit 3
  expect_line '^press "No"$'
  expect_count 1 '^window '
}

# A dialog whose class is not driven stays open until the timeout, which ends the program.
case_demo_timeout() {
  new_case demo_timeout
  DRIVE_TIMEOUT=3 drive --press "First box=Yes" -- "$DEMO"
  expect_exit 124
  expect_line '^timeout$'
  # The driver says what it still waited for: the demo, by its process id and image name.
  expect_line '^waiting for [0-9]+ .*winAppDemo\.exe \(parent [0-9]+\)$'
  expect_no_line '^window WinApp Demo'
}
