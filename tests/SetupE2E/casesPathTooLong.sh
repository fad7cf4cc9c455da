# shellcheck shell=bash
# Cases of an install folder one character deeper than the sample allows (236 characters, so
# that GameuxInstallHelper.dll's path would have 260): the wizard's folder page refuses it, and
# the silent installation fails with the path-too-long text and leaves the prefix as its
# snapshot (helpers in casesRoundTrip.sh and casesIntegration.sh; the deepest folder that
# installs is casesRoundTrip.sh's roundtrip_deepest_path).

# TOO_DEEP: the Unix path of the 236-character folder below C:\Games, set by too_deep_folder.
too_deep_folder() {
  local folder="C:\\Games\\Sample Game" length=236
  while [ ${#folder} -lt $length ]; do
    local room=$((length - ${#folder} - 1))
    [ $room -gt 60 ] && room=60
    folder+="\\$(printf '%*s' $room '' | tr ' ' d)"
  done
  TOO_DEEP=$GAMES_DIR/${folder#C:\\Games\\}
  TOO_DEEP=${TOO_DEEP//\\//}
}

case_path_too_long_silent() {
  new_case path_too_long_silent
  roundtrip_prepare
  too_deep_folder
  integration_package "$TOO_DEEP" || { roundtrip_forget; return; }
  [ ${#INSTALL} -eq 236 ] || fail "install folder of ${#INSTALL} characters: $INSTALL"
  with_records install_package
  expect_exit 1
  # A silent installation shows no box: its messages go to the log (the debugger's output, which
  # Wine cuts after some 200 characters).
  grep -qF 'Silent installation, no box: The path is too long (more than 259 characters): C:\\Games\\Sample Game\\ddd' driver.log ||
    fail "the path-too-long text not logged"
  ! grep -qF 'Cannot create the folder' driver.log || fail "the copy says it cannot create a folder"
  grep -qF 'Silent installation, no box: The installation failed.' driver.log || fail "the failure not logged"
  # install_package made the game's key before the run, as an earlier version would have.
  wine_call reg.log reg delete "$APP_KEY" /f || fail "cannot delete $APP_KEY"
  expect_round_trip_clean
  roundtrip_forget
}

case_path_too_long_wizard() {
  new_case path_too_long_wizard
  roundtrip_prepare
  too_deep_folder
  integration_package "$TOO_DEEP" --wizard || { roundtrip_forget; return; }
  cd pkg || return
  with_records drive --class "Vedro Setup" --again --press "This wizard installs=#12324" \
    --press "Thank you for choosing=#12324" --press-once "I do not accept=I accept the licence agreement" \
    --press "I do not accept=#12324" --press "too long for the game=OK" \
    --press-once "will be installed in this folder=#12324" --press "will be installed in this folder=Cancel" \
    --press "Cancel the installation=Yes" --press "was cancelled=OK" --default Wait \
    -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_line "^text \"The folder's path is too long for the game's files: at most 235 characters\.\"$"
  expect_exit 2
  expect_round_trip_clean
  roundtrip_forget
}
