# shellcheck shell=bash
# Cases of the DirectX and OpenAL redistributables, run from a small silent installation, or
# through the wizard where a box is looked at (helpers in casesIntegration.sh).

# DirectX: without DXSETUP.exe anywhere the DirectX message (in the log: the installation is
# silent), then the game is installed with a warning; with it in the setup folder (whose path
# has a blank), it runs with /silent while the steps wait for it.
case_integration_directx() {
  new_case integration_directx_missing
  SMALL_DRIVE=()
  small_install "Q:directx:silent" || return
  expect_exit 4
  expect_logged "DirectX could not be installed."
  expect_no_line 'failed'
  expect_count 0 '^window '

  new_case integration_directx_runs
  mkdir -p "my setup/DirectX" records
  cp "$STANDINS/recorder.exe" "my setup/DirectX/DXSETUP.exe"
  echo 1500 >records/DXSETUP.sleep
  small_install "Q:directx:silent" || return
  expect_exit 0
  expect_count 0 '^window '
  expect_record DXSETUP.calls.txt "args=/silent|"
}

# Files skipped after an error (the player pressed Ignore), then DirectX missing: the result
# stays a failure (a part beside the game never replaces one): "The installation failed.", no
# DirectX box, the exit code 1, what was installed kept.
case_integration_directx_after_ignored_error() {
  new_case integration_directx_after_ignored_error
  mkdir -p "my setup"
  echo hello >"my setup/readme.txt"
  SMALL_DRIVE=(--press "Cannot read=Ignore")
  SMALL_WIZARD=1 small_install "Q:directx:silent" "F:missing.txt:missing.txt" "F:readme.txt:readme.txt" || return
  expect_line '^press "Ignore"$'
  expect_line '^text "The installation failed\."$'
  expect_no_line 'DirectX could not be installed'
  expect_exit 1
  [ "$(cat install/readme.txt 2>/dev/null)" = hello ] || fail "the file installed after the ignored error is gone"
}

# OpenAL: the installer's exit codes 0, 1, 2 and 5, and no installer, each with its message;
# every outcome but 0 is a warning of the installation.
case_integration_openal() {
  local outcome
  for outcome in 0 1 2 5 missing; do
    new_case "integration_openal_$outcome"
    mkdir -p "my setup" records
    if [ $outcome != missing ]; then
      cp "$STANDINS/recorder.exe" "my setup/OpenALwEAX.exe"
      echo $outcome >records/OpenALwEAX.exit
    fi
    # shellcheck disable=SC2034 # read by small_install (casesIntegration.sh)
    SMALL_DRIVE=()
    SMALL_WIZARD=1 small_install "Q:openAL:silent" || continue
    if [ $outcome = 0 ]; then expect_exit 0; else expect_exit 4; fi
    case $outcome in
      0) expect_no_line "^window #32770 \"E2E Game Setup\"$" ;;
      1) expect_line '^text "Restart Windows to finish installing OpenAL\."$' ;;
      2) expect_line '^text "OpenAL needs administrator rights\."$' ;;
      5) expect_line '^text "Unable to install OpenAL\.\\nReturned value was: 5"$' ;;
      missing) expect_line '^text "The OpenAL installer was not found\."$' ;;
    esac
    [ $outcome = missing ] || expect_record OpenALwEAX.calls.txt "args=/s /r|"
    expect_no_line 'failed'
  done
}
