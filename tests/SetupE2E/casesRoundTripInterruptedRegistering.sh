# shellcheck shell=bash
# Cases of the sample game's installation killed while it registers the game (helpers in
# casesRoundTripInterrupted.sh).

# Killed while it registers the game with the Game Explorer, its registry entries, file types
# and shortcuts made.
case_interrupted_while_registering() {
  interrupted_case interrupted_while_registering || return
  : >records/GameuxInstallHelper.kill
  interrupted_run registering
  grep -q '^AddToGameExplorerA ' records/GameuxInstallHelper.calls.txt || fail "the Game Explorer library was not reached"
  reg_query "$ARP_KEY" query.txt || fail "Add/Remove Programs does not list the game"
  install_again
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
