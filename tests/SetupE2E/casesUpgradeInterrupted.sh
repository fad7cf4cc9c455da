# shellcheck shell=bash
# An upgrade over an interrupted installation: version 1 killed while it copies, then version 2
# through the upgrade hand-over. The killed run's log lists that run's temporary installer
# folder, which the earlier uninstall program removes in upgrade mode while version 2 runs:
# version 2's own folder has another name, so it still reads its unpacked files (helpers in
# casesRemoval.sh, casesCopy.sh and casesIntegrationRollback.sh).

# Version 1 held at the second disc's box (through the wizard: a silent installation asks for
# no disc), killed by the driver's time-out; version 2 upgrades
# over what it left and installs whole (extras\bonus.txt comes from its temporary folder); the
# removal then leaves the games folder empty and no temporary folder.
case_upgrade_over_interrupted_installation() {
  new_case upgrade_over_interrupted_installation
  removal_package pkg1 old.marker 'script C:SAMPLE_DISC2:SAMPLE_DISC2.id:' 'script F:intro.pak:data\intro.pak' || return
  removal_package pkg2 new.marker 'setting forceinstall no' 'script U:U:new.marker:old.marker' || return
  removal_start || return

  reg_remove "$APP_KEY"
  cd pkg1 || return
  WINEDEBUG=-all DRIVE_TIMEOUT=45 drive --class "Vedro Setup" "${SAMPLE_WIZARD_RULES[@]}" --press "Copying the files=Wait" \
    --press "insert the disc=Wait" -- \
    "$SETUP" "$(winpath "$CASE_DIR/pkg1/Data.dll")"
  mv transcript.txt "$CASE_DIR/killed-transcript.txt"
  cd "$CASE_DIR" || return
  grep -qx timeout killed-transcript.txt || [ "$EXIT" = 255 ] || fail "version 1 was not killed (exit $EXIT)"
  expect_file "$INSTALL_DIR/old.marker"
  tr -d '\r' <"$INSTALL_DIR/UnInstall.log" >killed.log
  grep -q "^F:.*\\\\$PRODUCT - Installer [0-9A-F]\{8\}\\\\" killed.log || fail "the killed log lists no temporary installer folder of its run"

  reg_set "$APP_KEY"
  removal_upgrade pkg2 || return
  expect_line "^text \"Upgrade the installed $PRODUCT\\?\"$"
  expect_no_line 'Cannot read'
  expect_no_line 'MISSING STRING'
  expect_line '^exit 0$'
  expect_no_file "$INSTALL_DIR/old.marker"
  expect_file "$INSTALL_DIR/new.marker"
  expect_file "$INSTALL_DIR/extras/bonus.txt"
  expect_no_installer_folder

  removal_uninstall
  expect_no_installer_folder
  [ -z "$(ls -A games)" ] || fail "the removal left $(ls -A games)"
}
