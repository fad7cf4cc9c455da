# shellcheck shell=bash
# Cases of folders whose names the ANSI code page cannot hold (Polish and Japanese letters and
# a char beyond the 16-bit plane, on Wine's Western code page): the temporary folder (TEMP and
# TMP, which Wine takes from the registry, handed to the program by the driver), the install
# folder, and the removal from it. LC_ALL=C.UTF-8 lets Wine read the folders' UTF-8 names
# (helpers in casesCopy.sh, casesIntegration.sh and casesGameExplorerPath.sh).

WIDE_NAME='Gry Łódź ゲーム 🎮'

# wide_temp FOLDER: makes FOLDER (a Unix path) and sets WIDE_TEMP_ARGS to the driver's options
# that give it to the program as TEMP and TMP.
wide_temp() {
  mkdir -p "$1"
  local win
  win=$(winpath "$1")
  WIDE_TEMP_ARGS=(--env "TEMP=$win" --env "TMP=$win")
}

# With the texts only in the data module and such a TEMP, every text is read, the installer's
# data bank is unpacked, and the CRC list it holds still finds the damaged file.
case_unicode_temp_damaged_file() {
  new_case unicode_temp_damaged_file
  use_package wide_texts_wrong_crc --texts-in-module --wrong-crc 'data\levels\level1.txt' || return
  [ ! -e pkg/setup.csv ] || fail "the texts are beside the setup program, not only in its data module"
  wide_temp "$CASE_DIR/$WIDE_NAME"
  LC_ALL=C.UTF-8 install_package_wizard "${WIDE_TEMP_ARGS[@]}" --press "damaged=Abort"
  expect_no_line 'MISSING STRING'
  expect_count 1 "^text \"The file $(regex "$INSTALL\\data\\levels\\level1.txt (")[^\"]*\\) is damaged"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
}

# A CRC list that the package holds but that cannot be unpacked (TEMP names a file, where no
# temporary installer folder can be made) fails the installation instead of skipping the check.
case_unicode_crc_list_not_unpacked() {
  new_case unicode_crc_list_not_unpacked
  use_package sample || return
  echo 'not a folder' >"$CASE_DIR/$WIDE_NAME"
  local win
  win=$(winpath "$CASE_DIR/$WIDE_NAME")
  LC_ALL=C.UTF-8 install_package --env "TEMP=$win" --env "TMP=$win"
  # The folder's name ends with a name of the run.
  # Wine's debug channel writes the path's characters outside ASCII as escapes.
  grep -Eq -- 'Silent installation, no box: Cannot read .*Installer [0-9A-F]{8}\\\\setup\.crc\.' driver.log ||
    fail "the unreadable check list is not logged: $(grep -m3 'Silent installation' driver.log)"
  expect_no_line '^window '
  expect_exit 1
  expect_no_file "$INSTALL_DIR/Game.exe"
}

# The install folder and TEMP outside the code page: installed, registered (the Game Explorer
# library gets short paths), then removed with every text shown; the prefix is as before.
case_unicode_install_folder_round_trip() {
  new_case unicode_install_folder_round_trip
  local top=$WINEPREFIX_DIR/drive_c/$WIDE_NAME
  rm -rf "$top"
  integration_clean
  integration_package "$top/Sample Game" --texts-in-module || return
  snapshot before
  wide_temp "$CASE_DIR/$WIDE_NAME"
  LC_ALL=C.UTF-8 with_records install_package "${WIDE_TEMP_ARGS[@]}"
  expect_exit 0
  expect_no_line 'MISSING STRING'
  expect_no_line '^text "The installation failed'
  expect_file "$INSTALL_DIR/Game.exe"
  expect_file "$INSTALL_DIR/UnInstall.log"
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" | grep -qF "$WIDE_NAME" || fail "UnInstall.log does not name the install folder"
  expect_game_explorer_ansi_paths
  mv transcript.txt install-transcript.txt

  LC_ALL=C.UTF-8 with_records drive "${WIDE_TEMP_ARGS[@]}" --press "Remove $PRODUCT=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_exit 0
  expect_no_line 'MISSING STRING'
  expect_line "^text \"Remove $PRODUCT and all of its components\\?\"$"
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_record GameuxInstallHelper.calls.txt "RemoveFromGameExplorer {0000BEEF-0042-4A1B-8007-01020304050F}"
  expect_no_file "$INSTALL_DIR"
  snapshot after
  expect_same_snapshot before after "$SAMPLE_KEPT"
  rm -rf "$top"
}
