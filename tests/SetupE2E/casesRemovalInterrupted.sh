# shellcheck shell=bash
# Cases of a removal killed part-way, as a crash, a power cut or the task manager ends it: the
# sample game is installed into C:\Games\Sample Game, its removal through Add/Remove Programs is
# killed after a chosen line of its log, and the next removal through Add/Remove Programs ends
# with 0 and leaves the prefix as its snapshot from before the installation (helpers in
# casesRoundTrip.sh and casesIntegration.sh). The kill comes from a line added to the installed
# log that names the Game Explorer stand-in: its RemoveFromGameExplorer ends the program once.

# The kill line: a GUID of its own, and the stand-in library of the build (outside the prefix).
KILL_GUID='{0000DEAD-0000-4000-8000-000000000001}'

# removal_killed_case NAME AWK: installs the sample, puts the kill line into its log where the
# awk program AWK prints it (it reads the log and prints it again with the line "KILL" added,
# which becomes the kill line), removes the game through Add/Remove Programs (killed) and again
# (to its end), then compares the prefix with its snapshot.
removal_killed_case() {
  local name=$1 program=$2
  new_case "$name"
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return; }
  with_records install_package
  expect_exit 0
  local log=$INSTALL_DIR/UnInstall.log
  [ -f "$log" ] || { fail "no UnInstall.log"; roundtrip_forget; return; }
  cp "$log" installed.log
  local kill
  kill="G:$KILL_GUID:$(winpath "$STANDINS/GameuxInstallHelper.dll")"
  # The log closed again with the kill line in it, as if the installation had written it.
  tr -d '\r' <installed.log | grep -v '^Z:' | awk -v ownLog="F:$INSTALL\\UnInstall.log" "$program" |
    while IFS= read -r line; do
      if [ "$line" = KILL ]; then printf '%s\r\n' "$kill"; else printf '%s\r\n' "$line"; fi
    done | close_log >"$log"
  grep -qF "$KILL_GUID" "$log" || { fail "the kill line was not placed"; roundtrip_forget; return; }
  echo "$KILL_GUID" >records/GameuxInstallHelper.removekill

  mv transcript.txt install-transcript.txt
  with_records drive --any --press "Remove $PRODUCT=Yes" -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  mv transcript.txt killed-transcript.txt
  grep -q "^RemoveFromGameExplorer $KILL_GUID" records/GameuxInstallHelper.calls.txt ||
    fail "the removal did not reach the kill line"
  [ ! -e records/GameuxInstallHelper.removekill ] || fail "the removal was not killed"
  ! grep -q 'was removed' killed-transcript.txt || fail "the killed removal said it was done"
  [ -f "$log" ] || fail "the killed removal took the log, and with it the way to finish"
  reg_query "$ARP_KEY" query.txt || fail "the killed removal took the Add/Remove Programs entry"

  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# Killed after the first line it replays: the kill line comes right before the newest line that
# is neither the log's own line nor its Add/Remove Programs entry.
case_removal_killed_after_the_first_line() {
  removal_killed_case removal_killed_after_the_first_line '
    { line[NR] = $0 }
    END {
      for (i = NR; i > 1; --i)
        if (line[i] != ownLog && line[i] !~ /^K:.*\\Uninstall\\Sample Game$/ && line[i] !~ /^P:/) break
      for (j = 1; j <= NR; ++j) { if (j == i) print "KILL"; print line[j] }
    }'
}

# Killed in the middle of the files.
case_removal_killed_amid_the_files() {
  removal_killed_case removal_killed_amid_the_files '
    { line[NR] = $0; if ($0 ~ /^F:/) files[++n] = NR }
    END { for (j = 1; j <= NR; ++j) { if (j == files[int(n / 2) + 1]) print "KILL"; print line[j] } }'
}

# Killed after the last folder it replays before the log: the kill line is the oldest entry.
case_removal_killed_after_the_last_folder() {
  removal_killed_case removal_killed_after_the_last_folder '
    NR == 2 { print "KILL" }
    { print }'
}
