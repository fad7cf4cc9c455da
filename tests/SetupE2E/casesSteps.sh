# shellcheck shell=bash
# Cases of the setup program's script check and step machine: signed and unsigned scripts, an
# earlier installation, the version requirement, source discs, and a whole silent installation.

# The application key that the cases' scripts name (R line), under HKEY_LOCAL_MACHINE.
STEPS_APP_KEY='Software\E2ETest\Game'

# write_script FILE LINE...: the lines with CR LF line ends (UTF-8, no byte-order mark).
write_script() {
  local file=$1
  shift
  : >"$file"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$file"; done
}

# app_key add|delete: makes or removes the application key (wine reg into a file: see reg_query).
app_key() {
  local want=0
  [ "$1" = add ] && want=1
  for _ in 1 2 3; do
    "$WINELOADER" reg "$1" "HKLM\\$STEPS_APP_KEY" /f >>reg.log 2>&1 </dev/null || true
    # What the setup program will find decides its road: look instead of trusting reg's answer.
    if "$WINELOADER" reg query "HKLM\\$STEPS_APP_KEY" >>reg.log 2>&1 </dev/null; then
      [ $want = 1 ] && return 0
    else
      [ $want = 0 ] && return 0
    fi
    sleep 1
  done
  fail "the application key could not be changed ($1); see reg.log"
}

# signed_script LINE...: setup.dat with the lines, signed with the build's script key.
signed_script() { write_script setup.dat "$@" && sign_script setup.dat; }

# silent_script LINE...: a signed script that installs silently into the case's folder install
# over an earlier installation (with drive_installed), without DirectX and OpenAL, followed by
# the lines.
silent_script() {
  signed_script "A:E2E Game" "L:1000" "I:N:$(winpath "$CASE_DIR/install")" "R:$STEPS_APP_KEY" \
    "Q:forceinstall:silent" "Q:directx:no" "Q:openAL:no" "$@"
}

# drive_installed ARGS...: drive with the application key present; it is removed afterwards.
drive_installed() {
  app_key add
  drive "$@"
  app_key delete
}

# transcript_path PATH: PATH (Unix) in its Windows form as the transcript writes it (each
# backslash doubled), quoted for grep -E.
transcript_path() { winpath "$1" | sed 's/\\/\\\\\\\\/g; s/\./\\./g'; }

# A script file without its signature file: the box of a file not found names the signature
# file, and the run fails (a missing file is no internal error).
case_steps_script_without_signature() {
  new_case steps_script_without_signature
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  write_script setup.dat "A:E2E Game" "L:1000"
  drive --class "Vedro Setup" -- "$SETUP"
  expect_count 2 '^window #32770 "Test Setup"$'
  expect_line "^text \"File not found: $(transcript_path "$CASE_DIR")\\\\\\\\setup\\.dat\\.vxsign\\.\"$"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_line '^exit 1$'
}

# A signed script with one byte changed after signing, and a script signed with another key:
# the read error names the script, nothing of it acts (its setup-mode line shows nothing), and
# the installation ends as failed.
case_steps_script_not_verified() {
  local variant
  for variant in changed_byte other_key; do
    new_case "steps_script_$variant"
    cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
    write_script setup.dat "A:E2E Game" "L:1000" "Z:true" "Q:forceinstall:yes"
    if [ $variant = changed_byte ]; then
      sign_script setup.dat || { fail "cannot sign the script"; continue; }
      sed -i 's/L:1000/L:1001/' setup.dat
    else
      openssl genrsa -out other.pem 1024 >/dev/null 2>&1 || { fail "openssl cannot make a key"; continue; }
      sign_script setup.dat other.pem || { fail "cannot sign the script"; continue; }
    fi
    drive --class "Vedro Setup" -- "$SETUP"
    expect_count 2 '^window #32770 "Test Setup"$'
    expect_line "^text \"Cannot read $(transcript_path "$CASE_DIR")\\\\\\\\setup\\.dat\\.\"$"
    expect_line '^text "The installation failed\."$'
    expect_no_line 'Setup mode'
    expect_exit 1
    expect_line '^exit 1$'
  done
}

# An earlier installation (the script's application key exists): the user declines to install
# again, and the installation ends as cancelled.
case_steps_already_installed() {
  new_case steps_already_installed
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  signed_script "A:E2E Game" "L:1000" "R:$STEPS_APP_KEY" || { fail "cannot sign the script"; return; }
  drive_installed --class "Vedro Setup" --press "already installed=No" -- "$SETUP"
  expect_line '^text "E2E Game is already installed\. Install it again\?"$'
  expect_line '^press "No"$'
  expect_line '^text "The installation was cancelled\."$'
  expect_count 2 '^window #32770 '
  expect_exit 2
}

# The script requires a version of the installed game, whose executable is not there or holds no
# version: the message names the executable and says which, and the installation ends without
# the result message.
case_steps_version_required() {
  local variant message
  for variant in required unreadable; do
    new_case "steps_version_$variant"
    cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
    mkdir install
    message="The game $(transcript_path "$CASE_DIR/install")\\\\\\\\vandrel\\.exe is not installed\\."
    if [ $variant = unreadable ]; then
      printf 'not a program' >install/vandrel.exe
      message="The version of $(transcript_path "$CASE_DIR/install")\\\\\\\\vandrel\\.exe cannot be read\\."
    fi
    signed_script "A:E2E Game" "L:1000" "I:N:$(winpath "$CASE_DIR/install")" "R:$STEPS_APP_KEY" \
      "Q:version:2.0:Install the patch first." || { fail "cannot sign the script"; continue; }
    app_key delete
    drive --class "Vedro Setup" -- "$SETUP"
    expect_line "^text \"$message\"$"
    expect_count 1 '^window #32770 '
    expect_exit 1
    expect_line '^exit 1$'
  done
}

# An item on a disc that is nowhere: the insert-disc dialog asks for the disc by its label;
# the user gives up and the installation ends as cancelled (through the wizard: wizard_script
# and WIZARD_RULES of casesWizard.sh). A silent installation asks for
# nothing: it fails, without a window, and says why in its log.
case_steps_disc_missing() {
  new_case steps_disc_missing
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install
  wizard_script "C:E2E_DISC_2:disc2.id:" "F:readme.txt:readme.txt" || { fail "cannot sign the script"; return; }
  drive --class "Vedro Setup" "${WIZARD_RULES[@]}" --press "insert the disc=Cancel" -- "$SETUP"
  expect_line '^window Vedro Setup ""$'
  expect_line '^text "Please insert the disc \\"E2E_DISC_2\\"\."$'
  expect_line '^press "Cancel"$'
  expect_line '^text "The installation was cancelled\."$'
  expect_no_file install/readme.txt
  expect_exit 2

  new_case steps_disc_missing_silent
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install
  silent_script "C:E2E_DISC_2:disc2.id:" "F:readme.txt:readme.txt" || { fail "cannot sign the script"; return; }
  WINEDEBUG=-all,warn+seh drive_installed --class "Vedro Setup" -- "$SETUP"
  expect_no_line '^window '
  grep -qF 'Silent installation, no box: the disc \"E2E_DISC_2\" is in no drive' driver.log ||
    fail "the missing disc is not logged: $(grep -m3 'Silent installation' driver.log)"
  expect_no_file install/readme.txt
  expect_exit 1
}

# The disc comes while the insert-disc dialog is open (the user presses nothing): the dialog's
# timer finds it, the dialog ends by itself and the item is copied from the disc.
case_steps_disc_inserted() {
  new_case steps_disc_inserted
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install
  wizard_script "C:E2E_DISC_3:disc3.id:" "F:map.dat:map.dat" || { fail "cannot sign the script"; return; }
  # The disc is "inserted" (its copy made beside the program) once the dialog asks for it.
  (
    for _ in $(seq 120); do grep -q '^window Vedro Setup' transcript.txt 2>/dev/null && break; sleep 0.5; done
    mkdir -p E2E_DISC_3 && echo map >E2E_DISC_3/map.dat && echo disc3 >E2E_DISC_3/disc3.id
  ) &
  local inserter=$!
  drive --class "Vedro Setup" "${WIZARD_RULES[@]}" --press "insert the disc=Wait" -- "$SETUP"
  app_key delete
  wait $inserter
  expect_line '^window Vedro Setup ""$'
  expect_line '^press "Wait" \(no such enabled button\)$'
  expect_no_line '^window #32770 "E2E Game Setup"'
  expect_exit 0
  expect_line '^exit 0$'
  [ "$(cat install/map.dat 2>/dev/null)" = map ] || fail "install/map.dat was not copied from the disc"
}

# A whole silent installation over an earlier one (forced installation "silent" with the
# application key present): steps 10 to 100 run without the wizard. The script's settings and
# lines act: no DirectX or OpenAL message, the uninstall log it declares gets the profile lines
# of step 50, the temporary file and folder it names are removed at the end, the application
# key is still there.
case_steps_silent_installation() {
  new_case steps_silent_installation
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir -p install/tempfolder
  echo temporary >install/setup.tmp
  local folder
  folder=$(winpath "$CASE_DIR/install")
  # The log is declared before the A line, which makes it a system log (it gets the P lines).
  printf 'uninstall' >UnInstall.exe
  signed_script "; a comment" "U:D:\\UnInstall.exe:E2E Game:E2E Game Display" "A:E2E Game" "L:1000" \
    "I:N:$folder" "R:$STEPS_APP_KEY" "Q:forceinstall:silent" "Q:directx:no" "Q:openAL:no" "Z:true" \
    "F:UnInstall.exe:UnInstall.exe" "U:P:P:Documents\\E2E Game" "U:F:setup.tmp" "U:S:tempfolder" ||
    { fail "cannot sign the script"; return; }
  app_key add
  drive --class "Vedro Setup" -- "$SETUP"
  expect_exit 0
  expect_line '^exit 0$'
  expect_no_line '^window '
  expect_no_file install/setup.tmp
  expect_no_file install/tempfolder
  expect_file install/UnInstall.log
  if [ -f install/UnInstall.log ]; then
    tr -d '\r' <install/UnInstall.log >log.txt
    grep -qx 'E2E Game' log.txt || fail "UnInstall.log does not begin with the application name"
    grep -qxF "F:$folder\\UnInstall.log" log.txt || fail "UnInstall.log does not list itself"
    grep -qxF 'P:P:Documents\E2E Game' log.txt || fail "UnInstall.log lacks the profile line"
    grep -qxF "P:M:$folder" log.txt || fail "UnInstall.log lacks the install folder's profile line"
  fi
  reg_query "HKLM\\$STEPS_APP_KEY" key.txt || fail "the application key is gone"
  app_key delete
}

# The user's language picks the files (LC_ALL=fr_FR.UTF-8, so French): a French variant beside
# the setup program replaces its base file, a German-only file is left out; an item after the
# script's disc line comes from the copy of that disc beside the setup program. Silent, so no
# window at all.
case_steps_language_and_disc() {
  new_case steps_language_and_disc
  cp "$SOURCE_DIR/tests/SetupE2E/setup.csv" .
  mkdir install E2E_DISC_1
  echo hello >readme.txt
  echo bonjour >readme.french.txt
  echo hallo >'data.txt#German'
  echo disc1 >E2E_DISC_1/disc1.id
  echo map >E2E_DISC_1/map.dat
  silent_script "F:readme.txt:readme.txt" "F:data.txt#German:data.txt#German" "C:E2E_DISC_1:disc1.id:" \
    "F:map.dat:maps\\map.dat" || { fail "cannot sign the script"; return; }
  LC_ALL=fr_FR.UTF-8 drive_installed --class "Vedro Setup" -- "$SETUP"
  expect_no_line '^window '
  expect_exit 0
  expect_line '^exit 0$'
  [ "$(cat install/readme.txt 2>/dev/null)" = bonjour ] || fail "install/readme.txt is not the French variant"
  expect_no_file install/readme.french.txt
  expect_no_file install/data.txt
  expect_file install/maps/map.dat
}
