# shellcheck shell=bash
# Cases of the copy road: the sample package made by tools/makepackage, installed silently over
# a pre-created application key, with its volumes, plain files, resources and packed items.

APP_KEY='HKLM\Software\Kestrava Interactive\Sample Game'
PRODUCT='Sample Game'

# package_tools: PACK_TOOLS := a folder with the native setuppack and signscript; PACKAGE_PROGRAMS :=
# the makepackage options that name the programs of this road.
package_tools() {
  host_tools setuppack signscript && PACK_TOOLS=$HOST_TOOL_DIR
  # The road's programs that makepackage puts into a package, and the tool that writes the
  # resources of a single-file setup.exe.
  PACKAGE_PROGRAMS=(--setup "$SETUP" --resource-tool "$SETUPRES" --uninstaller "$UNINSTALL")
}

# use_package NAME [MAKEPACKAGE OPTIONS...]: copies the package NAME into the case folder: the
# sample game in files/ and its package in pkg/, made on its first use in a run with the options
# given (COPY_PACKAGES_MADE lists those made). Every package installs into one folder, emptied
# here: INSTALL_DIR, and INSTALL its Windows path.
use_package() {
  local name=$1 made=$SCRATCH/copy_packages/$1
  shift
  INSTALL_DIR=$SCRATCH/copy_install
  INSTALL=$(winpath "$INSTALL_DIR")
  rm -rf "$INSTALL_DIR"
  if [[ " ${COPY_PACKAGES_MADE:-} " != *" $name "* ]]; then
    package_tools || return 1
    rm -rf "$made" && mkdir -p "$made"
    python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" sample "$made/files" &&
      python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files "$made/files" --out "$made/pkg" \
        --tools "$PACK_TOOLS" --key "$SCRIPT_KEY" --target "$ROAD_TARGET" --install-folder "$INSTALL" \
        "${PACKAGE_PROGRAMS[@]}" --data-module "$@" ||
      { rm -rf "$made"; fail "cannot make the sample package"; return 1; }
    COPY_PACKAGES_MADE="${COPY_PACKAGES_MADE:-} $name"
  fi
  cp -a "$made/files" "$made/pkg" "$CASE_DIR/"
}

# install_package [UIDRIVER OPTIONS...]: runs setup.exe from pkg/ with the data module, over the
# application key (so the silent forced installation skips the wizard). The transcript and the
# driver's log (with the programs' debug output: Wine writes it on its "seh" channel) end up in
# the case folder.
install_package() {
  # A failed reg add is a failed check, not the end of the whole run.
  [ -n "${COPY_WIZARD:-}" ] ||
    "$WINELOADER" reg add "$APP_KEY" /f >"$CASE_DIR/reg.log" 2>&1 </dev/null || fail "reg add $APP_KEY: $(cat "$CASE_DIR/reg.log")"
  cd "$CASE_DIR/pkg" || { fail "no package folder"; return; }
  WINEDEBUG=-all,warn+seh drive "$@" -- "$SETUP" "$(winpath "$CASE_DIR/pkg/Data.dll")"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
}

# install_package_wizard [UIDRIVER OPTIONS...]: install_package through the wizard (no application
# key: Next on its pages), for the boxes that answer a copy error, which a silent installation
# never shows.
install_package_wizard() {
  "$WINELOADER" reg delete "$APP_KEY" /f >"$CASE_DIR/reg.log" 2>&1 </dev/null || true
  COPY_WIZARD=1 install_package --press "This wizard installs=#12324" --press "will be installed in this folder=#12324" \
    --press "Copying the files=Wait" "$@"
}

# expect_logged TEXT: the installation logged TEXT (a box that a silent installation does not
# show goes to the log, which the driver's log holds), with each backslash of a path doubled
# as the log writes it.
expect_logged() {
  grep -qF -- "Silent installation, no box: ${1//\\/\\\\}" driver.log || fail "not logged: $1"
}

# regex TEXT: TEXT with the characters that extended regular expressions treat specially escaped,
# and each backslash doubled once more as the transcript writes it.
regex() { printf '%s' "${1//\\/\\\\}" | sed 's/[][\.*^$(){}+?|\\]/\\&/g'; }

# The sample's files below files/, as they are to be installed (without the layout).
sample_files() { (cd files && find . -type f ! -name package.layout | sed 's|^\./||' | sort); }

# expect_installed: every file of the sample is installed byte for byte.
expect_installed() {
  local f
  for f in $(sample_files); do
    cmp -s "files/$f" "$INSTALL_DIR/$f" || fail "$f is not installed as it is in files/"
  done
}

# expect_rolled_back: nothing that the installation created remains.
expect_rolled_back() {
  [ ! -e "$INSTALL_DIR" ] || fail "the rollback left $(find "$INSTALL_DIR" | head -5 | tr '\n' ' ')"
}

# expect_no_installer_folder: the temporary installer folder of the case's runs was deleted at
# the end (one that an earlier, failed run of the tests left in the shared prefix is older than
# the case's folder and does not count).
expect_no_installer_folder() {
  local left
  left=$(find "$WINEPREFIX_DIR/drive_c/users" -maxdepth 6 -name "$PRODUCT - Installer*" -newer "$CASE_DIR" 2>/dev/null)
  [ -z "$left" ] || fail "the temporary installer folder is left: $left"
}

# crlf_lines LINE...: the lines, each ended by CR LF.
crlf_lines() { local l; for l in "$@"; do printf '%s\r\n' "$l"; done; }

# The main road: every file installed, the uninstall log and the check-file list exactly, the
# temporary installer folder gone, and no message on the way.
case_copy_main_road() {
  new_case copy_main_road
  use_package sample || return
  install_package
  expect_exit 0
  expect_count 0 '^window '
  expect_installed

  # The uninstall log: UTF-8 without a mark, CR LF after every line; its folder and file lines
  # in the order of the copies (the lines of other steps are left out of this comparison). Of
  # the install folder's levels only the one the installation made is named: those above it
  # were there before.
  local I=$INSTALL
  crlf_lines "$PRODUCT" "D:$I" "F:$I\\Game.exe" "F:$I\\readme.txt" "F:$I\\manual.txt" "F:$I\\changes.txt" \
    "F:$I\\license.txt" "D:$I\\extras" "F:$I\\extras\\bonus.txt" "F:$I\\UnInstall.exe" "F:$I\\UnInstall.csv" \
    "D:$I\\data" "D:$I\\data\\levels" \
    "F:$I\\data\\levels\\level1.txt" "F:$I\\data\\levels\\level2.txt" "F:$I\\data\\textures.pak" \
    "F:$I\\data\\sounds.pak" "F:$I\\UnInstall.log" >expected.log
  if [ -f "$INSTALL_DIR/UnInstall.log" ]; then
    [ "$(head -c 3 "$INSTALL_DIR/UnInstall.log" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "UnInstall.log has a byte-order mark"
    [ "$(grep -c $'\r$' "$INSTALL_DIR/UnInstall.log")" = "$(wc -l <"$INSTALL_DIR/UnInstall.log")" ] ||
      fail "a line of UnInstall.log does not end with CR LF"
    awk 'NR == 1 || /^[DFE]:/' "$INSTALL_DIR/UnInstall.log" >actual.log
    cmp -s expected.log actual.log || fail "UnInstall.log: $(diff <(tr -d '\r' <expected.log) <(tr -d '\r' <actual.log) | head -20)"
  else
    fail "no UnInstall.log in $INSTALL_DIR"
  fi

  # The check-file list beside the setup program: each copied file and its size, in copy order.
  # The uninstall program and its texts come from the build and the source tree.
  local f source entries=()
  for f in Game.exe readme.txt manual.txt changes.txt license.txt extras/bonus.txt UnInstall.exe UnInstall.csv \
    data/levels/level1.txt data/levels/level2.txt data/textures.pak data/sounds.pak; do
    case $f in UnInstall.exe) source=$UNINSTALL ;; UnInstall.csv) source=$UNINSTALL_CSV ;; *) source=files/$f ;; esac
    entries+=("$I\\${f//\//\\}?$(stat -c %s "$source")")
  done
  crlf_lines "${entries[@]}" >expected.lst
  cmp -s expected.lst pkg/checkFileList.lst ||
    fail "checkFileList.lst: $(diff <(tr -d '\r' <expected.lst) <(tr -d '\r' <pkg/checkFileList.lst 2>&1) | head -20)"
  expect_no_installer_folder
}

# A plain file whose CRC does not match is copied ten times; the user then aborts: the error
# result, and the rollback removes what was installed before it.
case_copy_crc_plain_abort() {
  new_case copy_crc_plain_abort
  use_package sample || return
  printf 'changed' >>pkg/readme.txt
  install_package_wizard --press "damaged=Abort"
  local box
  box="^text \"The file $(regex "$INSTALL\\readme.txt") is damaged \\(CRC error\\)\\.\"$"
  expect_count 1 "$box"
  expect_line '^button "&Abort"$'
  expect_line '^button "&Retry"$'
  expect_line '^button "&Ignore"$'
  [ "$(grep -c 'OutputDebugStringA "CRC-32 of .*readme.txt is .*(copy [0-9]* of 10)' driver.log)" = 10 ] ||
    fail "$(grep -c 'OutputDebugStringA "CRC-32 of .*readme.txt' driver.log) copies of readme.txt logged, expected 10"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
  expect_no_installer_folder
}

# Retry copies the file again (ten more times); the second answer, Abort, ends the installation.
case_copy_crc_plain_retry() {
  new_case copy_crc_plain_retry
  use_package sample || return
  printf 'changed' >>pkg/readme.txt
  install_package_wizard --press-once "damaged=Retry" --press "damaged=Abort"
  expect_count 2 "^text \"The file $(regex "$INSTALL\\readme.txt") is damaged"
  [ "$(grep -c 'OutputDebugStringA "CRC-32 of .*readme.txt is .*(copy [0-9]* of 10)' driver.log)" = 20 ] ||
    fail "$(grep -c 'OutputDebugStringA "CRC-32 of .*readme.txt' driver.log) copies of readme.txt logged, expected 20"
  expect_rolled_back
}

# Ignore goes on with the next files: everything is installed, the result tells of the error, and
# nothing is undone.
case_copy_crc_plain_ignore() {
  new_case copy_crc_plain_ignore
  use_package sample || return
  printf 'changed' >>pkg/readme.txt
  install_package_wizard --press "damaged=Ignore"
  expect_count 1 "^text \"The file $(regex "$INSTALL\\readme.txt") is damaged"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  cp pkg/readme.txt files/readme.txt
  expect_installed
  expect_file "$INSTALL_DIR/UnInstall.log"
  ! grep -q 'readme.txt?' pkg/checkFileList.lst || fail "the ignored file is in checkFileList.lst"
  expect_no_installer_folder
}

# A volume item whose CRC does not match: one copy, the error naming the volume's module.
case_copy_crc_volume() {
  new_case copy_crc_volume
  use_package wrong_crc --wrong-crc 'data\levels\level1.txt' || return
  install_package_wizard --press "damaged=Abort"
  expect_count 1 "^text \"The file $(regex "$INSTALL\\data\\levels\\level1.txt ($(winpath "$CASE_DIR/pkg/Data.dll"))") is damaged"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
}

# A missing volume file: the read error names the source and the volume file; it cannot be
# retried, and the installation is undone.
case_copy_missing_volume() {
  new_case copy_missing_volume
  use_package sample || return
  rm pkg/Data03.bin
  install_package_wizard
  expect_count 1 "^text \"Cannot read $(regex "$(winpath "$CASE_DIR/pkg")\\data\\sounds.pak.gz ($(winpath "$CASE_DIR/pkg/Data03.bin")).")\"$"
  expect_no_line '^button "&Retry"$'
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
  expect_no_installer_folder
}

# A damaged ".gz" item is a read error, never a short file that counts as copied.
case_copy_damaged_gz() {
  new_case copy_damaged_gz
  use_package sample || return
  head -c 2000 pkg/manual.txt.gz >cut.gz && mv cut.gz pkg/manual.txt.gz
  install_package_wizard --press "Cannot read=Abort"
  expect_count 1 "^text \"Cannot read $(regex "$(winpath "$CASE_DIR/pkg")\\manual.txt.gz.")\"$"
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
}

# A plain ".xz" source that is missing is a read error naming it (a missing file never reads as
# an empty one); Ignore installs everything else and leaves that file out.
case_copy_missing_plain_xz() {
  new_case copy_missing_plain_xz
  use_package sample || return
  rm pkg/changes.txt.xz
  install_package_wizard --press "Cannot read=Ignore"
  expect_count 1 "^text \"Cannot read $(regex "$(winpath "$CASE_DIR/pkg")\\changes.txt.xz.")\"$"
  expect_line '^button "&Retry"$'
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_no_file "$INSTALL_DIR/changes.txt"
  rm files/changes.txt
  expect_installed
  ! grep -q 'changes.txt?' pkg/checkFileList.lst || fail "the missing file is in checkFileList.lst"
}

# Every volume in a file of its own beside a data module without a size table.
case_copy_volume_files() {
  new_case copy_volume_files
  use_package separate --appended 0 || return
  [ -f pkg/Data01.bin ] && [ -f pkg/Data02.bin ] && [ -f pkg/Data03.bin ] || fail "the volume files are missing"
  install_package
  expect_exit 0
  expect_count 0 '^window '
  expect_installed
}

# Without a size table and without volume file 1 the first copy already says that the data
# files are missing; it cannot be retried, and the installation is undone.
case_copy_volume_one_missing() {
  new_case copy_volume_one_missing
  use_package separate --appended 0 || return
  rm pkg/Data01.bin
  install_package_wizard
  expect_count 1 "^text \"The data files of the installation are missing\.\\\\nFile not found: $(regex "$(winpath "$CASE_DIR/pkg/Data01.bin")")\.\"\$"
  expect_no_line '^button "&Retry"$'
  expect_line '^text "The installation failed\."$'
  expect_exit 1
  expect_rolled_back
  expect_no_installer_folder
}

# What lies at a temporary name before the copy (here one more name of a file of the player's,
# which anyone who may write the folder can make) is never written through: the copy makes its
# file new, and the other file keeps its bytes. (A full disc's write errors, which a link to
# /dev/full at these names once gave here, are shown in CopyWorkerTest over a seam of the
# destination file: the copy no longer follows such a link.)
case_copy_planted_temp_name() {
  new_case copy_planted_temp_name
  use_package sample || return
  mkdir -p "$INSTALL_DIR/data"
  printf 'the player\n' >own.txt
  ln own.txt "$INSTALL_DIR/readme.txt.gs~n"
  ln own.txt "$INSTALL_DIR/data/textures.pak.gs~n"
  install_package_wizard
  expect_exit 0
  expect_installed
  [ "$(cat own.txt)" = "the player" ] || fail "the copy wrote through a name planted at its temporary name: $(head -c 80 own.txt)"
  [ -z "$(find "$INSTALL_DIR" -name '*.gs~*')" ] || fail "temporary names left: $(find "$INSTALL_DIR" -name '*.gs~*')"
  rm -rf "$INSTALL_DIR"
}
