# shellcheck shell=bash
# Cases of the uninstall program's texts and its log that cannot be read: a stringtable of one
# key and none at all still give every box a text of its own (never "!!! MISSING STRING"), and the
# removal goes through; a log that exists but does not read gets the box of a missing log with
# the system's reason (helpers in casesUninstall.sh and casesCopy.sh).

# texts_case NAME: the sample package installed into the case's folder install, where INSTALL_DIR
# names it.
texts_case() {
  new_case "$1"
  sample_package || return 1
  INSTALL_DIR=$CASE_DIR/install
  install_package
  expect_exit 0
  [ -f "$INSTALL_DIR/UnInstall.log" ] || { fail "no UnInstall.log"; return 1; }
  mv transcript.txt install-transcript.txt
}

# expect_english_removal: both stages asked and told in the built-in English texts, and the game
# is gone.
expect_english_removal() {
  expect_exit 0
  expect_no_line 'MISSING STRING'
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_no_file "$INSTALL_DIR"
}

# A stringtable holding the question alone, then none: the question, the caption and the end
# box come from the table where it has them and are built in where not.
case_uninstall_texts_partial_or_missing() {
  texts_case uninstall_texts_partial_or_missing || return
  printf 'LANGUAGE,English\nUNINSTALL_QUESTION,"Really remove %%0?"\n' >"$INSTALL_DIR/UnInstall.csv"
  drive --press "Really remove $PRODUCT=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_english_removal
  expect_line "^window #32770 \"$PRODUCT Uninstall\"$"

  mv transcript.txt partial-transcript.txt
  texts_case uninstall_texts_missing || return
  rm "$INSTALL_DIR/UnInstall.csv"
  drive --press "Remove $PRODUCT and all of its components=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_english_removal
}

# A log that exists but cannot be read (a folder of that name): the box of a missing log with
# the system's reason, exit 3, nothing asked.
case_uninstall_log_unreadable() {
  new_case uninstall_log_unreadable
  place_uninstaller "$CASE_DIR/game"
  mkdir -p "$CASE_DIR/game/UnInstall.log"
  drive -- "$CASE_DIR/game/UnInstall.exe"
  expect_exit 3
  expect_count 1 '^window '
  expect_line "^text \"$(regex "Cannot find $(winpath "$CASE_DIR/game")\\UnInstall.log (")[^)]+\\)\\.\"$"
  expect_no_line 'Remove '
}
