# shellcheck shell=bash
# Cases of an uninstall log that an ordinary user could have written: the install folder is
# theirs to write, so the uninstall program takes the word of a log whose access list lets
# others than administrators change it only inside the install folder (helpers in
# casesRemovalInterrupted.sh, casesRoundTrip.sh and casesIntegration.sh). Wine runs every
# program as one Unix user and keeps no access list it is given: the uninstall program, told so
# by GS_TEST_ACCESS_LISTS, takes Wine for a system that keeps them, and every log there counts
# as one that others can change.

# Three lines planted at the end of the installed log (a save of the player's in Documents, its
# folder and a key) leave the save and the key alone; the removal still takes what the log
# names inside the install folder and the entry that starts it, and its last box says the log
# was damaged. The log as the installation wrote it, put back, removes the rest.
case_removal_guard_planted_lines() {
  new_case removal_guard_planted_lines
  local planted='HKLM\Software\Planted Key' docs saves
  docs=$(user_folder /Documents)
  [ -n "$docs" ] || { fail "no Documents folder in the prefix"; return; }
  saves="$docs/Sample Saves"
  # What a failed run of this case may have left.
  rm -rf "$saves"
  wine_call reg.log reg delete "$planted" /f || true
  sample_installed_for_removal || return
  local log=$INSTALL_DIR/UnInstall.log
  # The Game Explorer library too: the guarded removal takes it, and the G line it leaves needs it.
  cp "$INSTALL_DIR/UnInstall.exe" "$INSTALL_DIR/UnInstall.csv" "$INSTALL_DIR/GameuxInstallHelper.dll" .
  mkdir -p "$saves" && echo save >"$saves/slot1.sav"
  wine_call reg.log reg add "$planted" /f || fail "cannot make $planted"
  printf 'D:%s\r\nF:%s\r\nK:%s\r\n' "$(cpath "$saves")" "$(cpath "$saves/slot1.sav")" "${planted#HKLM\\}" >>"$log"

  mv transcript.txt install-transcript.txt
  GS_TEST_ACCESS_LISTS=1 with_records drive --any --press "Remove $PRODUCT=Yes" -- \
    'C:\windows\system32\uninstaller.exe' --remove "$PRODUCT"
  mv transcript.txt guarded-transcript.txt
  grep -q 'the log was damaged' guarded-transcript.txt || fail "the last box does not say that the log was damaged"
  [ -f "$saves/slot1.sav" ] || fail "the planted lines took the player's save"
  reg_query "$planted" query.txt || fail "the planted lines took $planted"
  expect_no_file "$INSTALL_DIR/Game.exe"
  expect_no_file "$log"
  ! reg_query "$ARP_KEY" query.txt || fail "the entry that starts the removal stays"
  [ -n "$(find "$WINEPREFIX_DIR/drive_c/users" -iname '*sample game*.lnk')" ] ||
    fail "the shortcuts, which the log names outside the install folder, went"

  mkdir -p "$INSTALL_DIR"
  cp installed.log "$log"
  cp UnInstall.exe UnInstall.csv GameuxInstallHelper.dll "$INSTALL_DIR/"
  with_records drive --any --press "Remove $PRODUCT=Yes" -- "$INSTALL\\UnInstall.exe"
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  rm -rf "$saves"
  wine_call reg.log reg delete "$planted" /f || fail "cannot delete $planted"
  expect_round_trip_clean
  roundtrip_forget
}

# A second name of a save of the player's planted where the removal writes its log anew
# (UnInstall.log.new, which every user may make in the install folder): the removal writes a file
# of its own there, the save stays as it was, and the game goes whole. (Not a host link: Wine
# deletes what one leads to, where Windows deletes a link itself.)
case_removal_guard_planted_replacement() {
  new_case removal_guard_planted_replacement
  local docs saves
  docs=$(user_folder /Documents)
  [ -n "$docs" ] || { fail "no Documents folder in the prefix"; return; }
  saves="$docs/Sample Saves"
  rm -rf "$saves"
  sample_installed_for_removal || return
  mkdir -p "$saves" && echo save >"$saves/slot1.sav"
  ln "$saves/slot1.sav" "$INSTALL_DIR/UnInstall.log.new"
  remove_through_arp
  [ "$(cat "$saves/slot1.sav")" = save ] || fail "the removal wrote its log through the second name: $(head -c 80 "$saves/slot1.sav")"
  rm -rf "$saves"
  expect_round_trip_clean
  roundtrip_forget
}
