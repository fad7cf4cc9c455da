# Cases of the system integration that fail: the rollback of the sample game (helpers in
# casesIntegration.sh).

# The Game Explorer library fails: the error message, then the rollback takes every key, file,
# shortcut and folder the installation made (what it leaves is what the uninstall leaves).
case_integration_game_explorer_fails() {
  new_case integration_game_explorer_fails
  integration_clean
  integration_package || return
  mkdir -p records && : >records/GameuxInstallHelper.fail
  snapshot before
  with_records install_package
  expect_exit 1
  expect_line '^text "The installation failed\."$'
  expect_record GameuxInstallHelper.calls.txt \
    "AddToGameExplorerA {00000000-0000-0000-0000-000000000000} scope=2 gdf=$INSTALL\\sample.gdf folder=$INSTALL\\"
  expect_no_file "$INSTALL_DIR"
  snapshot after
  expect_same_snapshot before after '\\SampleGame\.Save(\\shell(\\open)?|\\Sample)?\]' \
    '^> \[HKEY_CURRENT_USER\\Software\\Kestrava Interactive(\\Sample Game)?\]$' \
    '^> \[HKEY_LOCAL_MACHINE\\Software\\Kestrava Interactive\]$'
}
