# shellcheck shell=bash
# The sample game's round trip on the wizard road (helpers in casesRoundTrip.sh).

# The wizard road, every page shown, into C:\Games\Sample Game.
case_roundtrip_wizard() {
  new_case roundtrip_wizard
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" --wizard || { roundtrip_forget; return; }
  cd pkg || return
  with_records drive --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" --press "Copying the files=Wait" \
    -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_file "$INSTALL_DIR/Game.exe"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
