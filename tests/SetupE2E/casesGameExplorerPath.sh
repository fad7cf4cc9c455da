# shellcheck shell=bash
# The Game Explorer library opens what it is given through ANSI paths: an install folder whose
# name has letters that the ANSI code page lacks (Cyrillic on the Western code page that Wine
# takes for LC_ALL=C.UTF-8, which also lets it read the folder's UTF-8 name) is passed in its
# short form (helpers in casesIntegration.sh).

# expect_game_explorer_ansi_paths: the Game Explorer library was called, with paths that the
# code page holds (the game's and its play task's program).
expect_game_explorer_ansi_paths() {
  local added
  added=$(sed 's/^\xEF\xBB\xBF//' records/GameuxInstallHelper.calls.txt 2>/dev/null | grep -m1 '^AddToGameExplorerA' || true)
  [ -n "$added" ] || fail "the Game Explorer library was not called"
  [[ $added != *'?'* ]] || fail "the library got a path with characters the code page lacks: $added"
  grep -q '^CreateTaskA .* name=Play program=[ -~]*\\Game.exe arguments=-window' records/GameuxInstallHelper.calls.txt ||
    fail "no play task with a program path in the code page"
}

case_game_explorer_cyrillic_folder() {
  new_case game_explorer_cyrillic_folder
  integration_clean
  integration_package "$CASE_DIR/Игра" || return
  LC_ALL=C.UTF-8 with_records install_package
  expect_exit 0
  expect_no_line '^text "The installation failed'
  expect_file "$INSTALL_DIR/Game.exe"
  mv transcript.txt install-transcript.txt
  expect_game_explorer_ansi_paths
  LC_ALL=C.UTF-8 with_records drive --press "Remove $PRODUCT=Yes" -- "$INSTALL_DIR/UnInstall.exe"
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_record GameuxInstallHelper.calls.txt "RemoveFromGameExplorer {0000BEEF-0042-4A1B-8007-01020304050F}"
  expect_no_file "$INSTALL_DIR"
}
