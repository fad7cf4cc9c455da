# shellcheck shell=bash
# Cases of two silent setup programs of one game started together (a publisher's script run
# twice): one installs, the other logs that the game's setup program is running and ends with 5,
# without a box, while nothing presses a button; the removal afterwards leaves the prefix as its
# snapshot from before (helpers in casesRoundTrip.sh and casesIntegration.sh).

# Rounds of two setup programs started together.
SECOND_SETUP_ROUNDS=5

case_second_setup_refused() {
  new_case second_setup_refused
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  # Each run holds the game for two seconds in its Game Explorer registration, so that the two
  # always overlap however Wine schedules their starts.
  mkdir -p records
  echo 2000 >records/GameuxInstallHelper.sleep
  cp -r pkg pkg-a
  cp -r pkg pkg-b
  local round run codes
  for round in $(seq "$SECOND_SETUP_ROUNDS"); do
    "$WINELOADER" reg add "$APP_KEY" /f >reg.log 2>&1 </dev/null || fail "reg add $APP_KEY: $(cat reg.log)"
    for run in a b; do
      (
        cd "pkg-$run" || exit
        WINEDEBUG=-all,warn+seh with_records drive -- "$SETUP" "$(winpath "$CASE_DIR/pkg-$run/Data.dll")"
        echo "$EXIT" >exit.txt
      ) &
    done
    wait
    codes=$(cat pkg-a/exit.txt pkg-b/exit.txt | sort | tr '\n' ' ')
    [ "$codes" = "0 5 " ] || fail "round $round: the two setup programs ended with $codes, expected one 0 and one 5"
    ! grep -h '^window ' pkg-a/transcript.txt pkg-b/transcript.txt ||
      fail "round $round: a silent setup program showed a window"
    grep -qF 'Silent installation, no box: The setup program of Sample Game is already running.' pkg-a/driver.log pkg-b/driver.log ||
      fail "round $round: no log said that the setup program is running: $(grep -h 'Silent installation' pkg-?/driver.log)"
    for run in a b; do
      mv "pkg-$run/transcript.txt" "round$round-$run-transcript.txt"
      mv "pkg-$run/driver.log" "round$round-$run-driver.log"
    done
    remove_through_arp
    mv transcript.txt "round$round-removal-transcript.txt"
    expect_round_trip_clean
  done
  roundtrip_forget
}
