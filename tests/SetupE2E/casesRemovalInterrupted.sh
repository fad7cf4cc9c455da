# shellcheck shell=bash
# Cases of a removal killed part-way, as a crash, a power cut or the task manager ends it: the
# sample game is installed into C:\Games\Sample Game, its removal through Add/Remove Programs is
# killed after a chosen line of its log, and the next removal through Add/Remove Programs ends
# with 0 and leaves the prefix as its snapshot from before the installation (helpers in
# casesRoundTrip.sh and casesIntegration.sh). The kill comes from a line added to the installed
# log that names the Game Explorer stand-in (its RemoveFromGameExplorer ends the program once),
# or, for the last lines, which are kept apart from the others, from the uninstall program's own
# kill point (GS_TEST_UNINSTALL_KILL: it ends itself before it undoes the line named there).

# The kill line: a GUID of its own, and the stand-in library of the build (outside the prefix).
KILL_GUID='{0000DEAD-0000-4000-8000-000000000001}'

# sample_installed_for_removal: the snapshot "before", then the sample installed into
# C:\Games\Sample Game, its log copied to installed.log; fails (the prefix put back) without a log.
sample_installed_for_removal() {
  roundtrip_prepare
  integration_package "$GAMES_DIR/Sample Game" || { roundtrip_forget; return 1; }
  with_records install_package
  expect_exit 0
  [ -f "$INSTALL_DIR/UnInstall.log" ] || { fail "no UnInstall.log"; roundtrip_forget; return 1; }
  cp "$INSTALL_DIR/UnInstall.log" installed.log
}

# removal_killed_case NAME AWK: installs the sample, puts the kill line into its log where the
# awk program AWK prints it (it reads the log and prints it again with the line "KILL" added,
# which becomes the kill line), removes the game through Add/Remove Programs (killed) and again
# (to its end), then compares the prefix with its snapshot.
removal_killed_case() {
  local name=$1 program=$2
  new_case "$name"
  sample_installed_for_removal || return
  local log=$INSTALL_DIR/UnInstall.log kill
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

# The user's temporary folders in the prefix (Unix paths).
temp_folders() { find "$WINEPREFIX_DIR/drive_c/users" -maxdepth 4 -type d -name Temp 2>/dev/null || true; }

# removal_killed_at_case NAME POINT LEFT: installs the sample, removes it through Add/Remove
# Programs with the uninstall program's kill point at POINT ("#@#", the second stage's start,
# or an extended regular expression that picks the line of the installed log), checks what the
# kill left (LEFT: "log" the log, the program and the entry; "program" the program and the
# entry; "folder" the entry and the install folder, empty; "entry" the entry alone), then
# removes the game again through Add/Remove Programs (for an entry whose program is gone, Wine's
# uninstaller offers to take it off its list: Yes) and compares the prefix with its snapshot.
removal_killed_at_case() {
  local name=$1 pattern=$2 left=$3 point
  new_case "$name"
  sample_installed_for_removal || return
  local log=$INSTALL_DIR/UnInstall.log
  point=$pattern
  [ "$pattern" = '#@#' ] || point=$(tr -d '\r' <installed.log | grep -m1 -xE -- "$pattern") ||
    { fail "no line of the log matches $pattern"; roundtrip_forget; return; }

  mv transcript.txt install-transcript.txt
  GS_TEST_UNINSTALL_KILL=$point with_records drive --any --press "Remove $PRODUCT=Yes" -- \
    'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  mv transcript.txt killed-transcript.txt
  ! grep -q 'was removed' killed-transcript.txt || fail "the removal killed at $point said it was done"
  reg_query "$ARP_KEY" query.txt || fail "killed at $point: the Add/Remove Programs entry went before the rest"
  local copies
  copies=$(temp_folders | while IFS= read -r temp; do find "$temp" -maxdepth 1 -iname 'STP*'; done)
  [ -z "$copies" ] || fail "killed at $point: the second stage's copies stay: $copies"
  local program=$INSTALL_DIR/UnInstall.exe
  case $left in
    log) [ -f "$log" ] && [ -f "$program" ] || fail "killed at $point: the log or the program went" ;;
    program) [ ! -e "$log" ] && [ -f "$program" ] || fail "killed at $point: not the program without its log" ;;
    folder) [ -d "$INSTALL_DIR" ] && [ -z "$(ls -A "$INSTALL_DIR")" ] ||
      fail "killed at $point: not the install folder alone, empty: $(ls -A "$INSTALL_DIR" 2>&1)" ;;
    entry) expect_no_file "$INSTALL_DIR" ;;
  esac

  if [ -f "$program" ]; then
    remove_through_arp
  else
    with_records drive --any --press "uninstall entry=Yes" -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
    grep -q 'remove the uninstall entry' transcript.txt || fail "killed at $point: no offer to take the entry off the list"
    mv transcript.txt entry-transcript.txt
    # Wine's uninstaller asks but leaves the key (Windows takes it): the Yes done by hand.
    wine_call reg.log reg delete "$ARP_KEY" /f || fail "killed at $point: the entry cannot be deleted"
    # Nothing of the game can take its empty folder any more: the one thing such a kill leaves.
    [ "$left" != folder ] || rmdir "$INSTALL_DIR"
  fi
  expect_round_trip_clean
  roundtrip_forget
}

# Killed as the second stage starts: its copy in the temporary folder goes with it.
case_removal_killed_at_the_second_stage_start() {
  removal_killed_at_case removal_killed_at_the_second_stage_start '#@#' log
}

# Killed at the log's own line: the log lists the rest.
case_removal_killed_at_the_log() {
  removal_killed_at_case removal_killed_at_the_log 'F:.*\\UnInstall\.log' log
}

# Killed at the stringtable's and the program's lines, after the log went: the entry starts the
# program, which finds its entry and finishes.
case_removal_killed_at_the_stringtable() {
  removal_killed_at_case removal_killed_at_the_stringtable 'F:.*\\UnInstall\.csv' program
}
case_removal_killed_at_the_program() {
  removal_killed_at_case removal_killed_at_the_program 'F:.*\\UnInstall\.exe' program
}

# Killed at the install folder's line, after the program went: the entry whose program is gone,
# and the empty folder.
case_removal_killed_at_the_install_folder() {
  removal_killed_at_case removal_killed_at_the_install_folder 'D:.*\\Sample Game' folder
}

# Killed at the entry's line: the entry alone.
case_removal_killed_at_the_entry() {
  removal_killed_at_case removal_killed_at_the_entry 'K:.*\\Uninstall\\Sample Game' entry
}
