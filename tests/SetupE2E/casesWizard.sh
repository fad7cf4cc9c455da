# shellcheck shell=bash
# Cases of the setup wizard: the pages a script asks for, the licence's buttons, the folder
# checks, cancelling on the copy page, the slide show, and a wizard installation undone by the
# uninstall program.

# wizard_script LINE...: a signed script that installs through the wizard into the case's
# folder install (no earlier installation: the application key is removed), without OpenAL,
# followed by the lines.
wizard_script() {
  app_key delete
  signed_script "A:E2E Game" "L:1000" "I:N:$(winpath "$CASE_DIR/install")" "R:$STEPS_APP_KEY" "Q:openAL:no" "$@"
}

# The driver's rules for the pages of a default wizard: Next on the welcome and folder pages,
# the DirectX box cleared and Next, nothing on the copy page (it ends by itself).
# (The wizard's Back and Next are pressed by their command ids.)
BACK='#12323' NEXT='#12324'
export DRIVE_TIMEOUT=120
WIZARD_RULES=(--press "This wizard installs=$NEXT" --press "Install into this folder=$NEXT"
  --press "Installed version=Install DirectX;$NEXT" --press "Copying the files=Wait")

# page_order: the captions of the wizard windows in the transcript, one per change of page.
# (Message boxes, captioned with the application's title, are left out.)
page_order() { sed -n 's/^window #32770 "\(.*\)"$/\1/p' transcript.txt | grep -vx 'Test Setup' | uniq | tr '\n' '|'; }

# big_file NAME MIB: a file of MIB mebibytes of zeros.
big_file() { truncate -s "${2}M" "$1"; }

# insert_disc_when PATTERN DISC FILE...: in the background, once a transcript line matches
# PATTERN, "inserts" the disc DISC (its copy beside the setup program, holding the FILEs and
# DISC.id) a second later, and writes the transcript's line count at that moment to
# inserted.txt. The disc dialog the copy step shows meanwhile keeps the copy page on the screen.
insert_disc_when() {
  local pattern=$1 disc=$2
  shift 2
  (
    for _ in $(seq 240); do grep -Eq -- "$pattern" transcript.txt 2>/dev/null && break; sleep 0.5; done
    sleep 1
    wc -l <transcript.txt >inserted.txt
    mkdir -p "$disc.tmp" && echo "$disc" >"$disc.tmp/$disc.id"
    for f in "$@"; do cp "$f" "$disc.tmp/"; done
    mv "$disc.tmp" "$disc"
  ) &
  INSERTER=$!
}

# expect_disc_box_centred: the box that asks for a disc (class Vedro Setup) opened centred on
# the wizard page written down before it (the "screen X Y W H" lines of --geometry).
expect_disc_box_centred() {
  local centres
  centres=$(awk '/^window / { disc = ($2 == "Vedro") }
    /^screen / { c = ($2 + $4 / 2) " " ($3 + $5 / 2); if (disc) { print wizard " " c; exit } wizard = c }' transcript.txt)
  [ -n "$centres" ] || { fail "no disc box with its rectangle after a wizard page"; return; }
  awk '{ dx = $1 - $3; dy = $2 - $4; exit !(dx * dx <= 1 && dy * dy <= 1) }' <<<"$centres" ||
    fail "the disc box is not centred on the wizard (centres: wizard, box) $centres"
}

# A script with only defaults: welcome, folder, DirectX and copy pages in that order, their texts
# expanded; the files are installed and the installation ends without a result message. The box
# that asks for the disc opens centred on the wizard.
case_wizard_default_pages() {
  new_case wizard_default_pages
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  echo hello >readme.txt
  big_file big.dat 30
  echo map >map.dat
  wizard_script "F:readme.txt:readme.txt" "F:big.dat:big.dat" "C:E2E_DISC_W:E2E_DISC_W.id:" "F:map.dat:map.dat" ||
    { fail "cannot sign the script"; return; }
  insert_disc_when '^window #32770 "Installing"$' E2E_DISC_W map.dat
  drive --geometry --class "Vedro Setup" "${WIZARD_RULES[@]}" --press "insert the disc=Wait" -- "$SETUP"
  wait $INSERTER
  app_key delete
  [ "$(page_order)" = "Welcome|Install folder|DirectX|Installing|" ] || fail "pages shown: $(page_order)"
  expect_disc_box_centred
  expect_line '^text "This wizard installs E2E Game on your computer\."$'
  expect_line '^check "Install for all users" clear$'
  expect_line "^edit \"$(transcript_path "$CASE_DIR/install")\"$"
  expect_line '^text "Free space: [0-9]+\.[0-9]{2} GB, needed: 0\.01 GB"$'
  expect_line '^text "not found"$'
  expect_line '^check "Install DirectX" checked$'
  expect_line '^text "Copying the files\.\.\."$'
  # The labels of the last file copied before the disc: a blank, then the path (backslashes
  # doubled in the transcript).
  local f
  for f in big.dat install/big.dat; do
    grep -qF "text \" $(winpath "$CASE_DIR/$f" | sed 's/\\/\\\\/g')\"" transcript.txt ||
      fail "the copy page does not show $f"
  done
  expect_no_line '\$SETUP_'
  expect_line '^exit 0$'
  expect_count 0 '^window #32770 "Test Setup"$'
  [ "$(cat install/readme.txt 2>/dev/null)" = hello ] || fail "install/readme.txt was not installed"
  [ "$(cat install/map.dat 2>/dev/null)" = map ] || fail "install/map.dat was not installed"
  rm -rf big.dat install/big.dat E2E_DISC_W
}

# With "license" on: Next is off on the licence page until "I agree" is chosen, off again on "I do
# not agree"; agreeing, going Back and coming again keeps Next on. The licence text ("US$100")
# and a folder holding "$" are shown as they are.
case_wizard_licence() {
  new_case wizard_licence
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir data
  printf 'Licence of the game.\r\nIt costs US$100 and $SETUP_STR_APP_NAME stays.\r\n' >data/license
  echo hello >readme.txt
  wizard_script "Q:directx:no" "Q:license:yes" "F:readme.txt:readme.txt" || { fail "cannot sign the script"; return; }
  # The folder is typed over the script's once; after Back and Next the page shows it again.
  drive --class "Vedro Setup" --press-once "This wizard installs=$NEXT" \
    --set "wizard_licence\\install=#1011=$(winpath "$CASE_DIR/in\$stall")" \
    --press-once "I do not agree=I agree" --press-once "I do not agree=I do not agree" \
    --press-once "I do not agree=I agree" --press-once "Install into this folder=$BACK" \
    --press-once "I do not agree=$NEXT" --press "Install into this folder=$NEXT" \
    --press "This wizard installs=$NEXT" --press "Copying the files=Wait" -- "$SETUP"
  app_key delete
  # The licence page as each press left it: not agreed (Next off), agreed, not agreed, agreed.
  sed -n '/^window #32770 "Licence agreement"$/,/^press/p' transcript.txt | grep -E '^(radio|button "&Next >")' |
    tr '\n' '|' >licence.txt
  local expected='radio "I agree" clear|radio "I do not agree" checked|button "&Next >" disabled|'
  expected+='radio "I agree" checked|radio "I do not agree" clear|button "&Next >"|'
  expected+='radio "I agree" clear|radio "I do not agree" checked|button "&Next >" disabled|'
  expected+='radio "I agree" checked|radio "I do not agree" clear|button "&Next >"|'
  expected+='radio "I agree" checked|radio "I do not agree" clear|button "&Next >"|'
  [ "$(cat licence.txt)" = "$expected" ] || fail "licence page states: $(cat licence.txt)"
  expect_line '^edit "Licence of the game\.\\r\\nIt costs US\$100 and \$SETUP_STR_APP_NAME stays\.\\r\\n"$'
  # The folder page as shown again after Back and Next (before that, the driver's --set typed it).
  sed -n '/^press "< Back"$/,$p' transcript.txt >after-back.txt
  grep -q "^edit \"$(transcript_path "$CASE_DIR/in")\\\$stall\"$" after-back.txt ||
    fail "the folder with a \$ is not shown as typed after Back and Next"
  expect_line '^exit 0$'
  [ "$(cat 'in$stall/readme.txt' 2>/dev/null)" = hello ] || fail "the file was not installed into the folder with a \$"
}

# A target file (T line) missing from the chosen folder: required, the page stays after the
# message; not required, the user is asked, and No stays while Yes installs.
case_wizard_target_file() {
  local variant
  for variant in required declined accepted; do
    new_case "wizard_target_$variant"
    cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
    echo hello >readme.txt
    local target="T:game.exe" answer=No
    [ $variant = required ] && target="T:R:game.exe"
    [ $variant = accepted ] && answer=Yes
    wizard_script "Q:directx:no" "$target" "F:readme.txt:readme.txt" || { fail "cannot sign the script"; continue; }
    [ $variant = required ] && answer=OK
    # Next once; after the message, Cancel (the page stays, so it is answered again).
    drive --class "Vedro Setup" --again --press "This wizard installs=$NEXT" \
      --press "does not hold the game=$answer" --press-once "Install into this folder=$NEXT" \
      --press "Install into this folder=Cancel" --press "Copying the files=Wait" -- "$SETUP"
    app_key delete
    expect_line '^text "This folder does not hold the game\."$'
    if [ $variant = accepted ]; then
      expect_line '^press "Yes"$'
      expect_exit 0
      [ "$(cat install/readme.txt 2>/dev/null)" = hello ] || fail "install/readme.txt was not installed"
    else
      [ $variant = required ] && expect_line '^press "OK"$' && expect_no_line '^button "&Yes"'
      [ $variant = declined ] && expect_line '^press "No"$'
      expect_line '^text "The installation was cancelled\."$'
      expect_exit 2
      expect_no_file install/readme.txt
      [ "$(page_order)" = "Welcome|Install folder|" ] || fail "pages shown: $(page_order)"
    fi
  done
}

# Cancel on the copy page while a step is half done (its disc dialog open): nothing happens until
# the step has returned; then the question comes, and Yes stops the copying and rolls the
# installation back: no file, no folder, no temporary installer folder is left.
case_wizard_cancel_on_copy_page() {
  new_case wizard_cancel_on_copy_page
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  echo hello >readme.txt
  big_file big.dat 100
  app_key delete
  signed_script "U:D:UnInstall.exe:E2E Game:E2E Game" "A:E2E Game" "L:1000" "I:N:$(winpath "$CASE_DIR/install")" \
    "R:$STEPS_APP_KEY" "Q:openAL:no" "Q:directx:no" "F:readme.txt:game\\readme.txt" \
    "C:E2E_DISC_C:E2E_DISC_C.id:" "F:big.dat:game\\big.dat" || { fail "cannot sign the script"; return; }
  insert_disc_when '^press "Cancel"$' E2E_DISC_C big.dat
  drive --class "Vedro Setup" --press "This wizard installs=$NEXT" --press "Install into this folder=$NEXT" \
    --press "insert the disc=Wait" --press-once "Copying the files=Cancel" --press "Cancel the installation=Yes" \
    --press "Copying the files=Wait" -- "$SETUP"
  wait $INSERTER
  app_key delete
  expect_count 1 '^text "Cancel the installation\?"$'
  local asked
  asked=$(grep -Em1 -n '^text "Cancel the installation\?"$' transcript.txt | cut -d: -f1 || true)
  [ -n "$asked" ] && [ "$asked" -gt "$(cat inserted.txt)" ] || fail "the question came before the step had returned"
  expect_line '^text "The installation was cancelled\."$'
  expect_exit 2
  expect_line '^exit 2$'
  [ ! -e install ] || fail "the rollback left $(find install | head -5 | tr '\n' ' ')"
  PRODUCT='E2E Game' expect_no_installer_folder
  rm -rf big.dat E2E_DISC_C
}

# The slide show: the first picture shows from the start, the next one once the copied bytes
# reach its threshold, and a picture whose file is missing is skipped without changing what is
# shown. Three files of 1 MiB, the second and third on discs of their own, and a small fourth on
# a third disc; the weights 3, 2 and 1 of the stated 3 MiB (map.dat's bytes left out) put the
# thresholds at 0, 1.5 and 2.5 MiB, inside the second and third files. Each disc box holds the
# page on the screen; it must show what the copying had reached, even when the files before the
# box took less than one timer tick: while the disc for part2 is asked, the first picture and
# part1; for part3 the second picture; for the small file (the missing picture's threshold
# passed) still the second.
case_wizard_slide_show() {
  new_case wizard_slide_show
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  convert -size 64x32 xc:red one.bmp && convert -size 64x32 xc:blue two.bmp || { fail "cannot make the pictures"; return; }
  local part inserters=()
  big_file part1.dat 1
  mkdir -p discs
  for part in 2 3; do big_file "discs/part$part.dat" 1; done
  echo map >discs/map.dat
  wizard_script "Q:directx:no" "P:one.bmp:3" "P:two.bmp:2" "P:missing.bmp:1" "L:$((3 << 20))" \
    "F:part1.dat:part1.dat" "C:E2E_DISC_S:E2E_DISC_S.id:" "F:part2.dat:part2.dat" \
    "C:E2E_DISC_T:E2E_DISC_T.id:" "F:part3.dat:part3.dat" "C:E2E_DISC_U:E2E_DISC_U.id:" "F:map.dat:map.dat" ||
    { fail "cannot sign the script"; return; }
  insert_disc_when 'insert the disc .*E2E_DISC_S' E2E_DISC_S discs/part2.dat; inserters+=("$INSERTER")
  insert_disc_when 'insert the disc .*E2E_DISC_T' E2E_DISC_T discs/part3.dat; inserters+=("$INSERTER")
  insert_disc_when 'insert the disc .*E2E_DISC_U' E2E_DISC_U discs/map.dat; inserters+=("$INSERTER")
  drive --class "Vedro Setup" --press "This wizard installs=$NEXT" --press "Install into this folder=$NEXT" \
    --press "insert the disc=Wait" --press "Copying the files=Wait" -- "$SETUP"
  wait "${inserters[@]}"
  app_key delete
  expect_line '^exit 0$'
  # Each time the driver wrote the copy page down: the file it showed being copied, a tab, and
  # its picture (size and bitmap).
  awk '/^window #32770 "Installing"$/ { page = 1; file = "none"; picture = "none"; next }
    page && /^text ".*install\\\\part[0-9]\.dat"$/ { file = $0; sub(/.*\\/, "", file); sub(/"$/, "", file) }
    page && /^picture / { picture = $0 }
    page && /^press/ { print file "\t" picture; page = 0 }' transcript.txt >pages.txt
  shown() { awk -F '\t' -v f="$1" '$1 == f { print $2 }' pages.txt | sort -u; }
  local first second
  first=$(shown part1.dat)
  second=$(shown part2.dat | grep -vxF -- "$first" || true)
  [ -n "$first" ] && [ "$(wc -l <<<"$first")" = 1 ] && [ "$first" != 'picture ""' ] ||
    fail "not one first picture while the first disc was asked: $(cat pages.txt)"
  [ -n "$second" ] && [ "$(wc -l <<<"$second")" = 1 ] && [ "$second" != 'picture ""' ] ||
    fail "the picture did not change at its threshold: $(cat pages.txt)"
  [ "$(shown part3.dat)" = "$second" ] || fail "the missing picture changed what was shown: $(cat pages.txt)"
  [ "$(awk -F '\t' '$1 != "none" { print $2 }' pages.txt | uniq | wc -l)" = 2 ] || fail "pictures shown: $(cat pages.txt)"
  [ "$(cat install/map.dat 2>/dev/null)" = map ] || fail "install/map.dat was not installed"
  rm -rf part1.dat discs install/part*.dat E2E_DISC_S E2E_DISC_T E2E_DISC_U
}

# The sample package installed through the wizard (with the uninstall program among its files),
# then removed by its own UnInstall.exe: the install folder, every file and key its log names and
# the temporary installer folder are gone.
case_wizard_sample_then_uninstall() {
  new_case wizard_sample_then_uninstall
  sample_package || return
  local install=$CASE_DIR/install
  "$WINELOADER" reg delete "$APP_KEY" /f >reg.log 2>&1 </dev/null || true
  cd pkg || { fail "no package folder"; return; }
  drive --press "This wizard installs=$NEXT" --press "will be installed in this folder=$NEXT" \
    --press "Copying the files=Wait" -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_line '^window #32770 "Install folder"$'
  expect_line '^exit 0$'
  local f
  for f in $(cd files && find . -type f ! -name package.layout | sed 's|^\./||'); do
    cmp -s "files/$f" "$install/$f" || fail "$f is not installed as it is in files/"
  done
  [ -f "$install/UnInstall.log" ] || { fail "no UnInstall.log in the install folder"; return; }
  tr -d '\r' <"$install/UnInstall.log" >installed.log

  drive --press "Remove $PRODUCT=Yes" -- "$install/UnInstall.exe"
  expect_exit 0
  expect_line "^text \"$PRODUCT was removed\\.\"$"
  expect_no_file "$install"
  expect_log_undone installed.log
  expect_no_installer_folder
}

# A folder typed on the folder page that Windows cannot make: a device name in its path, or a
# character no name may hold. Next shows the reason, the page stays, and nothing is made; the
# player cancels.
case_wizard_folder_refused() {
  local variant
  for variant in reserved bad_char; do
    new_case "wizard_folder_$variant"
    cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
    echo hello >readme.txt
    local folder message box
    if [ $variant = reserved ]; then
      folder="$(winpath "$CASE_DIR")\\CON\\Game"
      message='CON is a name Windows keeps for a device: choose another folder name\.'
      box="keeps for a device"
    else
      folder="$(winpath "$CASE_DIR")\\A|B"
      message='A folder name cannot hold the character \|\.'
      box="cannot hold the character"
    fi
    wizard_script "Q:directx:no" "F:readme.txt:readme.txt" || { fail "cannot sign the script"; continue; }
    # Next once with the folder typed; after the message, Cancel (the page stays).
    drive --class "Vedro Setup" --again --press "This wizard installs=$NEXT" \
      --set "Install into this folder=#1011=$folder" --press "$box=OK" \
      --press-once "Install into this folder=$NEXT" --press "Install into this folder=Cancel" \
      --press "Cancel the installation=Yes" -- "$SETUP"
    app_key delete
    expect_line "^text \"$message\"$"
    expect_line '^press "OK"$'
    expect_line '^text "The installation was cancelled\."$'
    expect_exit 2
    [ "$(page_order)" = "Welcome|Install folder|" ] || fail "pages shown: $(page_order)"
    expect_no_file CON
    expect_no_file install/readme.txt
  done
}
