# shellcheck shell=bash
# Cases of a publisher's own game, made as the README's "Making a package of one's own" tells:
# the three-file example of tools/makepackage/example packaged for the road's setup.exe, signed,
# installed through the wizard (a first installation), run again silently with a run log, and
# removed through Add/Remove Programs. The README shows the example's layout: a line of it
# that the README does not hold fails the case, so that neither drifts from the other.

LANTERN_APP_KEY='Software\Example Studio\Lantern'
LANTERN_ARP_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lantern'

# lantern_groups: the example's program groups in the Start menus of the prefix (the users' and
# all users'), one a line.
lantern_groups() {
  find "$WINEPREFIX_DIR/drive_c" -maxdepth 10 -type d -path '*Start Menu/Programs/Example Studio' 2>/dev/null || true
}

# lantern_clean: what an earlier, interrupted run of the case may have left in the prefix.
lantern_clean() {
  wine_call "$CASE_DIR/reg.log" reg delete "HKLM\\$LANTERN_APP_KEY" /f || true
  wine_call "$CASE_DIR/reg.log" reg delete "$LANTERN_ARP_KEY" /f || true
  local group
  while IFS= read -r group; do rm -rf "$group"; done < <(lantern_groups)
}

# lantern_files: the example copied into lantern/, as the README tells; each line of its layout
# is in the README.
lantern_files() {
  cp -r "$SOURCE_DIR/tools/makepackage/example" lantern
  sed 's/^ *//' "$SOURCE_DIR/README.md" >readme-lines.txt
  local line
  while IFS= read -r line; do
    grep -qxF -- "$line" readme-lines.txt || fail "the README does not show the example's layout line: $line"
  done <lantern/package.layout
}

# lantern_build OUT [MAKEPACKAGE OPTIONS...]: makepackage.py build of lantern/ into OUT for the
# road's setup.exe (a single-file setup.exe unless --data-module), with the road's uninstall
# program, installing into the case's folder install; its standard error in OUT.err.
lantern_build() {
  local out=$1
  shift
  python3 "$SOURCE_DIR/tools/makepackage/makepackage.py" build --files lantern --out "$out" \
    --tools "$PACK_TOOLS" --key "$SCRIPT_KEY" --setup "$SETUP" --resource-tool "$SETUPRES" \
    --uninstaller "$UNINSTALL" --product Lantern \
    --install-folder "$(winpath "$CASE_DIR/install")" --app-key "$LANTERN_APP_KEY" "$@" 2>"$out.err"
}

# makepackage refuses a data module that the setup program cannot load and a key it does not
# check scripts with, and says when the program has the development key.
case_publisher_checks() {
  new_case publisher_checks
  package_tools || { fail "no package tools"; return; }
  lantern_files
  local other=i686
  [ "$ROAD_TARGET" = i686 ] && other=x86_64
  if lantern_build wrong-target --target "$other"; then
    fail "a $other data module for a $ROAD_TARGET setup.exe was made"
  else
    grep -q "is a $ROAD_TARGET program, which loads no $other data module" wrong-target.err ||
      fail "no reason for the refused target: $(cat wrong-target.err)"
  fi
  openssl genrsa -out other.pem 1024 2>/dev/null || { fail "cannot make a second key"; return; }
  if SCRIPT_KEY=$CASE_DIR/other.pem lantern_build wrong-key; then
    fail "a package signed with another key than setup.exe's was made"
  else
    grep -q "is not the key .* checks scripts with" wrong-key.err || fail "no reason for the refused key: $(cat wrong-key.err)"
    expect_no_file wrong-key/setup.dat.vxsign
  fi
  lantern_build pkg || { fail "the package was not made: $(cat pkg.err)"; return; }
  grep -q "checks scripts with the development key" pkg.err || fail "no word of the development key: $(cat pkg.err)"
  lantern_build module --data-module || { fail "the data module was not made: $(cat module.err)"; return; }
  python3 - "$SETUP" module/Data.dll <<'EOF' || fail "Data.dll is not for the processor of setup.exe"
import struct, sys
def machine(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<H", data, pe + 4)[0]
sys.exit(machine(sys.argv[1]) != machine(sys.argv[2]))
EOF
}

# The example installed by its first run (the wizard: Next, Next, the copy), run again silently
# with a source missing (the run log says which and how the run ended, the game stays), then
# removed through Add/Remove Programs: nothing of it is left.
case_publisher_example() {
  new_case publisher_example
  lantern_clean
  package_tools || { fail "no package tools"; return; }
  lantern_files
  lantern_build pkg || { fail "the package was not made: $(cat pkg.err)"; return; }
  local install=$CASE_DIR/install
  cd pkg || return
  WINEDEBUG=-all,warn+seh drive --press "This wizard installs=#12324" --press "will be installed in this folder=#12324" \
    --press "Copying the files=Wait" -- "$CASE_DIR/pkg/setup.exe"
  mv transcript.txt driver.log "$CASE_DIR/"
  cd "$CASE_DIR" || return
  expect_exit 0
  local f
  for f in Lantern.exe levels/cave.lvl readme.txt; do
    cmp -s "lantern/$f" "$install/$f" || fail "$f is not installed as it is in lantern/"
  done
  cmp -s "$UNINSTALL" "$install/UnInstall.exe" || fail "the uninstall program is not installed with the game"
  [ -n "$(lantern_groups)" ] || fail "no program group Example Studio in a Start menu"

  # Installed now (its application key is there): the run is silent, and its messages and exit
  # code go to the run log.
  mv pkg/readme.txt readme.txt.kept
  cd pkg || return
  WINEDEBUG=-all,warn+seh drive -- "$CASE_DIR/pkg/setup.exe" -log ..\\silent.log
  mv transcript.txt "$CASE_DIR/silent-transcript.txt"
  mv driver.log "$CASE_DIR/silent-driver.log"
  cd "$CASE_DIR" || return
  expect_exit 1
  [ -f silent.log ] || { fail "no run log"; return; }
  tr -d '\r' <silent.log >silent.txt
  grep -qxF "Silent installation, no box: Cannot read $(winpath "$CASE_DIR/pkg/readme.txt")." silent.txt ||
    fail "the run log does not name the missing source: $(cat silent.txt)"
  [ "$(tail -1 silent.txt)" = "Exit code 1: the installation failed (the messages above say why)" ] ||
    fail "the run log does not end with the exit code: $(tail -3 silent.txt)"
  cmp -s lantern/readme.txt "$install/readme.txt" || fail "the failed run did not leave the installed game as it was"

  # shellcheck disable=SC2034 # read by remove_through_arp
  local PRODUCT=Lantern
  remove_through_arp
  expect_no_file "$install"
  expect_no_key "$LANTERN_ARP_KEY"
  expect_no_key "HKLM\\$LANTERN_APP_KEY"
  [ -z "$(lantern_groups)" ] || fail "the program group is left: $(lantern_groups)"
  lantern_clean
}
