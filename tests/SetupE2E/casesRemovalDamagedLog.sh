# shellcheck shell=bash
# Cases of an installed sample game whose uninstall log a crash damaged (emptied, zero-filled,
# a line filled with NUL bytes, its end cut off, its last lines lost at a line end, lines
# reordered, a char torn, random bytes after its name) or left a stale UnInstall.log.new beside:
# the removal through Add/Remove Programs, and its second stage started directly, say what they
# found with the code and box of the README's table, and remove nothing that the installation
# did not make. A log whose closing record is lost or no longer matches is taken at its word
# only inside the install folder: its shortcuts, keys and registrations stay until the log as
# installed, put back, removes them (helpers in casesRoundTrip.sh, casesIntegration.sh and
# casesRemovalInterrupted.sh).

# damaged_install NAME: the sample installed into C:\Games\Sample Game; its log kept as
# installed.log, and the uninstall program and its stringtable copied into stage2/ (outside the
# prefix) for the second stage started directly.
damaged_install() {
  new_case "$1"
  sample_installed_for_removal || return 1
  # What the installation left (its run-after programs' copies went at its end).
  tr -d '\r' <installed.log | sed -n 's/^F:C:\\//p' | while IFS= read -r path; do
    path=$WINEPREFIX_DIR/drive_c/${path//\\//}
    [ ! -e "$path" ] || printf '%s\n' "$path"
  done >installed-files.txt
  mkdir -p stage2
  # The Game Explorer library too: the log put back (remove_outside_rest) needs it for its G line.
  cp "$INSTALL_DIR/UnInstall.exe" "$INSTALL_DIR/UnInstall.csv" "$INSTALL_DIR/GameuxInstallHelper.dll" stage2/
  mv transcript.txt install-transcript.txt
}

# lost_last_line: the file that the log's last entry names (the desktop shortcut of a finish
# action, listed after the log's own line, before the closing record) stays when that line is
# lost; it goes here, so that the rest of the prefix can be compared with its snapshot.
lost_last_line() {
  local last path
  last=$(tr -d '\r' <installed.log | tail -n 2 | head -n 1)
  case $last in F:C:\\*) ;; *) fail "the log's last line names no file: $last"; return ;; esac
  path=$WINEPREFIX_DIR/drive_c/${last#F:C:\\}
  path=${path//\\//}
  expect_file "$path"
  rm -f "$path"
}

# second_stage: the uninstall program's second stage on the installed log, started directly.
second_stage() { with_records drive -- "$CASE_DIR/stage2/UnInstall.exe" "#@#$INSTALL\\UnInstall.log"; }

# removal_box KIND: the transcript line of the last box of a removal whose log is an interrupted
# installation's (KIND interrupted) or was damaged (KIND damaged).
removal_box() {
  local log="${INSTALL//\\/\\\\}\\\\UnInstall.log"
  case $1 in
  interrupted) printf 'text "%s was removed as far as its uninstall log names it, but the installation that wrote the log did not finish (%s): parts of %s that it does not name may still be there."' "$PRODUCT" "$log" "$PRODUCT" ;;
  damaged) printf 'text "%s was removed as far as its uninstall log names it, but the log was damaged (%s): parts of %s that it no longer names may still be there."' "$PRODUCT" "$log" "$PRODUCT" ;;
  esac
}

# expect_untouched: every file the installation left is still there.
expect_untouched() {
  local path
  while IFS= read -r path; do [ -e "$path" ] || fail "removed: $path"; done <installed-files.txt
}

# The log emptied, then zero-filled (what a crash leaves of a file whose size was written
# before its bytes): nothing in it can be trusted. Add/Remove Programs and the second stage
# say so and end with 3, the game untouched; with the log put back, the game removes cleanly.
case_removal_log_emptied_or_zero_filled() {
  damaged_install removal_log_emptied_or_zero_filled || return
  local damage untrusted
  untrusted="text \"The uninstall log $(regex "$INSTALL")\\\\\\\\UnInstall\\.log is damaged: nothing in it can be trusted"
  for damage in empty zero; do
    if [ $damage = empty ]; then : >"$INSTALL_DIR/UnInstall.log"; else head -c 4096 /dev/zero >"$INSTALL_DIR/UnInstall.log"; fi
    with_records drive --any -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
    expect_line "^$untrusted"
    expect_no_line 'Remove .* and all of its components'
    mv transcript.txt arp-$damage-transcript.txt
    second_stage
    expect_exit 3
    expect_line "^$untrusted"
    expect_untouched
  done
  cp installed.log "$INSTALL_DIR/UnInstall.log"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# The log's end cut off by a crash, a stale UnInstall.log.new beside it: Add/Remove Programs
# removes what the log still names inside the install folder, the log itself included, its last
# box says the log was damaged, and the .new file goes with the log.
case_removal_log_cut_short() {
  damaged_install removal_log_cut_short || return
  head -n -1 installed.log | head -c -7 >"$INSTALL_DIR/UnInstall.log"
  printf 'Sample Game\r\nF:C:\\Games\\Sample Game\\Game.exe\r\n' >"$INSTALL_DIR/UnInstall.log.new"
  remove_through_arp "text \"$PRODUCT was removed as far as its uninstall log names it, but the log was damaged\
 (${INSTALL//\\/\\\\}\\\\UnInstall.log): parts of $PRODUCT that it no longer names may still be there.\""
  expect_no_file "$INSTALL_DIR/Game.exe"
  remove_outside_rest installed.log stage2
  expect_round_trip_clean
  roundtrip_forget
}

# A line in the middle filled with NUL bytes, and the last line lost at a line end: the second
# stage removes what the log still names inside the install folder, ends with 1 and says the
# log was damaged; what the lost lines named stays (readme.txt, and with it the install folder).
case_removal_log_with_nul_bytes() {
  damaged_install removal_log_with_nul_bytes || return
  local readme="F:$INSTALL\\readme.txt"
  grep -qF "$readme" installed.log || { fail "no line of readme.txt"; roundtrip_forget; return; }
  python3 - "$readme" installed.log "$INSTALL_DIR/UnInstall.log" <<'PY'
import sys
line, source, target = sys.argv[1].encode(), sys.argv[2], sys.argv[3]
data = open(source, 'rb').read()
data = data.replace(line, b'\0' * len(line), 1)
# The last line and the closing record are lost as a crash loses them: at a line end.
data = b''.join(data.splitlines(keepends=True)[:-2])
open(target, 'wb').write(data)
PY
  second_stage
  expect_exit 1
  expect_line "^text \"$PRODUCT was removed as far as its uninstall log names it, but the log was damaged"
  expect_file "$INSTALL_DIR/readme.txt"
  expect_no_file "$INSTALL_DIR/Game.exe"
  expect_no_file "$INSTALL_DIR/UnInstall.log"
  ! reg_query "$ARP_KEY" query.txt || fail "the Add/Remove Programs entry, which the log still names, is left"
  remove_outside_rest installed.log stage2
  expect_round_trip_clean
  roundtrip_forget
}

# The log's last lines lost at a line end (the desktop shortcut's and the closing record): it
# reads as an interrupted installation's. Add/Remove Programs removes what it names inside the
# install folder and says so in the last box.
case_removal_log_lost_its_end() {
  damaged_install removal_log_lost_its_end || return
  head -n -2 installed.log >"$INSTALL_DIR/UnInstall.log"
  remove_through_arp "$(removal_box interrupted)"
  expect_no_file "$INSTALL_DIR"
  remove_outside_rest installed.log stage2
  expect_round_trip_clean
  roundtrip_forget
}

# Two lines of the log swapped, its closing record kept: the second stage removes what the log
# names inside the install folder, ends with 1 and says that the log was damaged.
case_removal_log_lines_reordered() {
  damaged_install removal_log_lines_reordered || return
  python3 - installed.log "$INSTALL_DIR/UnInstall.log" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().splitlines(keepends=True)
# The first two files in a row: the order they go in changes nothing else.
i = next(i for i in range(1, len(lines) - 1) if lines[i].startswith(b'F:') and lines[i + 1].startswith(b'F:'))
lines[i], lines[i + 1] = lines[i + 1], lines[i]
open(sys.argv[2], 'wb').write(b''.join(lines))
PY
  second_stage
  expect_exit 1
  grep -qxF -- "$(removal_box damaged)" transcript.txt || fail "no transcript line: $(removal_box damaged)"
  expect_no_file "$INSTALL_DIR"
  remove_outside_rest installed.log stage2
  expect_round_trip_clean
  roundtrip_forget
}

# A char torn in the F line of the Game Explorer library (its first byte left, as a crash in the
# middle of a two-byte char leaves it): Add/Remove Programs removes the rest inside the install
# folder and says that the log was damaged; the library, which the torn line named, stays.
case_removal_log_char_torn() {
  damaged_install removal_log_char_torn || return
  local line
  line=$(tr -d '\r' <installed.log | grep -m1 '^F:.*GameuxInstallHelper\.dll$') || { fail "no line of the library"; roundtrip_forget; return; }
  python3 - "$line" installed.log "$INSTALL_DIR/UnInstall.log" <<'PY'
import sys
line, source, target = sys.argv[1].encode(), sys.argv[2], sys.argv[3]
data = open(source, 'rb').read()
open(target, 'wb').write(data.replace(line, line[:-1] + b'\xc3', 1))
PY
  remove_through_arp "$(removal_box damaged)"
  local path=$WINEPREFIX_DIR/drive_c/${line#F:C:\\}
  path=${path//\\//}
  expect_file "$path"
  remove_outside_rest installed.log stage2
  expect_round_trip_clean
  roundtrip_forget
}

# Random bytes after a name line that looks like one: nothing in the log can be trusted.
# Add/Remove Programs asks nothing and says so, the second stage ends with 3, the game untouched.
case_removal_log_random_bytes() {
  damaged_install removal_log_random_bytes || return
  local untrusted
  untrusted="text \"The uninstall log $(regex "$INSTALL")\\\\\\\\UnInstall\\.log is damaged: nothing in it can be trusted"
  python3 - "$INSTALL_DIR/UnInstall.log" <<'PY'
import random, sys
rng = random.Random(39)
open(sys.argv[1], 'wb').write(b'Sample Game\r\n' + bytes(rng.randrange(256) for _ in range(4096)))
PY
  with_records drive --any -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  expect_line "^$untrusted"
  expect_no_line 'Remove .* and all of its components'
  mv transcript.txt arp-transcript.txt
  second_stage
  expect_exit 3
  expect_line "^$untrusted"
  expect_untouched
  cp installed.log "$INSTALL_DIR/UnInstall.log"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}

# The log deleted (a cleaning tool, a scanner's quarantine) from the installed game: no removal
# left its mark, so the Add/Remove Programs entry does not stand for it. Add/Remove Programs,
# the program started directly and its second stage each say that the log is missing and end
# with 3; nothing is removed and the game stays listed. With the log put back, the game removes
# cleanly.
case_removal_log_deleted() {
  damaged_install removal_log_deleted || return
  local missing
  missing="^text \"Cannot find $(regex "$INSTALL")\\\\\\\\UnInstall\\.log"
  rm "$INSTALL_DIR/UnInstall.log"
  grep -vF "$INSTALL_DIR/UnInstall.log" installed-files.txt >left-files.txt
  mv left-files.txt installed-files.txt
  with_records drive --any --press "Remove $PRODUCT=Yes" -- 'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  expect_line "$missing"
  expect_no_line "Remove $PRODUCT"
  expect_no_line 'was removed'
  mv transcript.txt arp-transcript.txt
  with_records drive --press "Remove $PRODUCT=Yes" -- "$INSTALL\\UnInstall.exe"
  expect_exit 3
  expect_line "$missing"
  expect_no_line "Remove $PRODUCT"
  mv transcript.txt program-transcript.txt
  second_stage
  expect_exit 3
  expect_line "$missing"
  expect_untouched
  expect_file "$INSTALL_DIR/UnInstall.exe"
  reg_query "$ARP_KEY" query.txt || fail "the Add/Remove Programs entry went"
  wine_call arp-list.txt uninstaller --list || fail "uninstaller --list failed"
  grep -q "$PRODUCT" arp-list.txt || fail "Add/Remove Programs no longer lists $PRODUCT"
  cp installed.log "$INSTALL_DIR/UnInstall.log"
  remove_through_arp
  expect_round_trip_clean
  roundtrip_forget
}
