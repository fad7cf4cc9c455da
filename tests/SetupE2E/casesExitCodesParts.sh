# shellcheck shell=bash
# Cases of the exit codes of parts beside the game's files that the system refuses (helpers in
# casesSteps.sh, casesUninstall.sh and casesExitCodes.sh): the setup program's warnings for an
# Add/Remove Programs entry (refused by the registry, or naming an uninstall program that is not
# installed), an application key, a registry value and a firewall exception not made, and the uninstall program's failure for a key, a value, a firewall exception, a Game
# Explorer entry and a data folder it could not remove (under HKEY_LOCAL_MACHINE: Wine answers a
# name it refuses under HKEY_CURRENT_USER or HKEY_CLASSES_ROOT as missing). The registry refuses a key name longer than 255 characters; Wine's
# firewall is out of reach with its library (hnetcfg) turned off for the driver and what it
# starts.

# A key name the registry refuses.
PARTS_LONG=$(printf 'K%.0s' $(seq 1 300))
# The Add/Remove Programs entry of the cases that make one.
PARTS_ARP_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\E2E Parts'

# parts_install ARP_NAME [DRIVE OPTIONS...] -- SCRIPT LINES...: a silent installation of game.exe
# and the uninstall program UnInstall.exe (not with PARTS_NO_PROGRAM set) into the case's folder
# install, with its log declared under ARP_NAME; the part the lines ask for is the one that fails.
parts_install() {
  local arp=$1 options=() program=(F:UnInstall.exe:UnInstall.exe)
  [ -z "${PARTS_NO_PROGRAM:-}" ] || program=()
  shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir -p install
  printf 'game' >game.exe
  printf 'uninstall' >UnInstall.exe
  signed_script "U:D:\\UnInstall.exe:$arp:E2E Parts" "A:E2E Game" "L:1000" "I:N:$(winpath "$CASE_DIR/install")" \
    "R:$STEPS_APP_KEY" "Q:forceinstall:silent" "Q:directx:no" "Q:openAL:no" "F:game.exe:game.exe" "${program[@]}" "$@" ||
    { fail "cannot sign the script"; return 1; }
  drive_installed "${options[@]}" --class "Vedro Setup" -- "$SETUP"
}

# Each part that the system refuses leaves the game installed, without a box, with the warnings'
# code; the log lists none of them.
case_exit_codes_parts_not_made() {
  local variant
  for variant in arp arp_program app_key value firewall; do
    new_case "exit_codes_parts_not_made_$variant"
    case $variant in
      arp) parts_install "E2E Parts $PARTS_LONG" -- ;;
      # The entry's uninstall program was never installed: a player could not use the entry.
      arp_program) WINEDEBUG=-all,warn+seh PARTS_NO_PROGRAM=1 parts_install "E2E Parts" -- ;;
      app_key) parts_install "E2E Parts" -- "R:Software\\E2ETest\\$PARTS_LONG" ;;
      value) parts_install "E2E Parts" -- "Q:registry:Level:string:hklm:Software\\E2ETest\\$PARTS_LONG:7" ;;
      firewall) WINEDLLOVERRIDES="hnetcfg=" parts_install "E2E Parts" -- "Q:firewall:E2E Game:game.exe" ;;
    esac
    if [ $variant = arp_program ]; then
      ! reg_query "$PARTS_ARP_KEY" query.txt || fail "an Add/Remove Programs entry without its program was made"
      grep -q 'Not made: Add/Remove Programs entry .*E2E Parts: its uninstall program .*install.*UnInstall\.exe is not there' \
        driver.log || fail "the log does not say that the entry was not made, and why"
    fi
    reg_remove "$PARTS_ARP_KEY"
    expect_exit 4
    expect_no_line '^window '
    expect_file install/game.exe
    expect_file install/UnInstall.log
    if [ -f install/UnInstall.log ]; then
      # Its first line is the name of the entry, made or not.
      ! tail -n +2 install/UnInstall.log | grep -q "$PARTS_LONG" || fail "UnInstall.log lists a part that was not made"
      ! grep -q '^W:' install/UnInstall.log || fail "UnInstall.log lists a firewall exception that was not made"
    fi
  done
}

# parts_removal LINES...: the second stage over a hand-written log of game.exe, its own files
# and the lines.
parts_removal() {
  GAME=$CASE_DIR/game
  W=$(winpath "$GAME")
  place_uninstaller "$GAME"
  printf 'exe' >"$GAME/Game.exe"
  crlf_lines "Parts Game" "D:$W" "F:$W\\Game.exe" "$@" "F:$W\\UnInstall.exe" "F:$W\\UnInstall.csv" \
    "F:$W\\UnInstall.log" | close_log >"$GAME/UnInstall.log"
  drive --press "Parts Game Uninstall=OK" -- "$GAME/UnInstall.exe" "#@#$W\\UnInstall.log"
}

# What the removal could not take, the rest gone: the failure's code and the incomplete box,
# which names it.
case_exit_codes_removal_parts_left() {
  local variant named
  for variant in key machine_value firewall game_explorer data_folder; do
    new_case "exit_codes_removal_parts_left_$variant"
    case $variant in
      key)
        named='Software\\\\E2ETest\\\\K{255}'
        parts_removal "K:Software\\E2ETest\\$PARTS_LONG" ;;
      machine_value)
        named='Software\\\\E2ETest\\\\K{255}.*:Level'
        parts_removal "V:Software\\E2ETest\\$PARTS_LONG:Level" ;;
      firewall)
        named=$(transcript_path "$CASE_DIR/game/Game.exe")
        WINEDLLOVERRIDES="hnetcfg=" parts_removal "W:$(winpath "$CASE_DIR/game")\\Game.exe" ;;
      game_explorer)
        # The library stand-in fails the removal; its choice and records lie beside it.
        mkdir -p "$CASE_DIR/game"
        cp "$STANDINS/GameuxInstallHelper.dll" "$CASE_DIR/game/"
        : >"$CASE_DIR/game/GameuxInstallHelper.removefail"
        named='\{0000BEEF-0042-4A1B-8007-01020304050F\}:'
        parts_removal "F:$(winpath "$CASE_DIR/game")\\GameuxInstallHelper.dll" \
          "G:{0000BEEF-0042-4A1B-8007-01020304050F}:$(winpath "$CASE_DIR/game")\\GameuxInstallHelper.dll" ;;
      data_folder)
        # The user's Local Application Data folder with this name is past 259 bytes.
        named='Parts Game\\\\K{240}'
        parts_removal "P:A:Parts Game\\${PARTS_LONG:0:240}" ;;
    esac
    expect_exit 1
    expect_line '^text "Parts Game could not be removed completely\. These are still there:'
    expect_line "$named"
    expect_no_file "$GAME/Game.exe"
    expect_no_file "$GAME/UnInstall.log"
  done
}
