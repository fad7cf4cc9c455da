#!/usr/bin/env bash
# roadTest.sh SOURCE_DIR WORK_DIR: the shell logic of both Wine roads, on any host (the win32 road
# included where no 32-bit program runs). Wine's loaders and servers are stand-ins that write
# their name and arguments down, so what a script started under scripts/wine-env sees, and what
# the Wine scripts ask of the loader, can be checked without Wine.
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/tmp"
cd "$work"
export TMPDIR=$work/tmp
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected \"$2\", got \"$3\""
}

# stand_ins FOLDER NAME...: stand-ins of Wine's programs; each appends "NAME ARGS..." to
# $STANDIN_CALLS and ends with the code in FOLDER/NAME.exit, 0 when there is none, after
# printing STANDIN_SAY when set. Asked for "reg export KEY FILE", it writes a .reg file with
# KEY unless STANDIN_NO_EXPORT is set. Wine failing under load: while the file named by
# STANDIN_SILENT_FAILS holds a count above 0, a call takes one off and ends with 1, silent, or
# with the loader's words when STANDIN_LAUNCH_FAILS is set.
stand_ins() {
  local folder=$1 name; shift
  mkdir -p "$folder"
  for name in "$@"; do
    cat >"$folder/$name" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "${0##*/}${*:+ $*}" >>"$STANDIN_CALLS"
if [ -n "${STANDIN_SILENT_FAILS:-}" ]; then
  left=$(cat "$STANDIN_SILENT_FAILS")
  if [ "$left" != 0 ]; then
    echo $((left - 1)) >"$STANDIN_SILENT_FAILS"
    [ -z "${STANDIN_LAUNCH_FAILS:-}" ] ||
      printf 'Application could not be started, or no application associated with the specified file.\nShellExecuteEx failed: Internal error.\n'
    exit 1
  fi
fi
if [ "${1:-} ${2:-}" = "reg export" ] && [ -z "${STANDIN_NO_EXPORT:-}" ]; then
  file=${4#Z:}
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n"name"="data"\r\n' "$3" |
    iconv -f UTF-8 -t UTF-16LE >"${file//\\//}"
fi
[ -z "${STANDIN_SAY:-}" ] || echo "$STANDIN_SAY"
exit "$(cat "$0.exit" 2>/dev/null || echo 0)"
EOF
    chmod +x "$folder/$name"
  done
}
export STANDIN_CALLS=$work/calls.txt
all=$work/all
stand_ins "$all" wine wine64 wineserver wineserver32 wineserver64
no32=$work/no32 # a kernel without 32-bit support: the 32-bit loader does not start
stand_ins "$no32" wine wine64 wineserver wineserver32 wineserver64
echo 126 >"$no32/wine.exit"
oldwine=$work/oldwine # a Wine without a server of its own for 32 bits
stand_ins "$oldwine" wine wine64 wineserver wineserver64

# The road of the host: the 32-bit loader's answer, or GS_ROAD.
while read -r wine road expected; do
  actual=$(GS_WINE_DIR=$wine GS_ROAD=${road#-} bash -c '. "$0/scripts/road" && road_host' "$source_dir" 2>/dev/null) ||
    actual=failed
  expect "road of a host with ${wine##*/}, GS_ROAD \"$road\"" "$expected" "$actual"
done <<EOF
$all - win32
$no32 - win64
$all win64 win64
$no32 win32 win32
$all win16 failed
EOF

# scripts/road is sourced; run, it says so and fails.
ran=0
"$source_dir/scripts/road" >/dev/null 2>"$work/road-run.err" || ran=$?
expect "exit code of scripts/road run as a program" 2 "$ran"
grep -q '^usage: \. scripts/road' "$work/road-run.err" || fail "scripts/road run printed no usage: $(cat "$work/road-run.err")"

# What a script started from a shell that sourced wine-env sees, on each road.
while read -r wine road loader server target; do
  seen=$(GS_WINE_DIR=$wine bash -c '. "$0/scripts/wine-env" "$1" "$2" &&
    bash -c '\''printf "%s|" "$WINEPREFIX" "$WINEARCH" "$WINELOADER" "$WINESERVER" "$ROAD_BUILD" "$ROAD_TARGET" "$WINEDEBUG"'\''' \
    "$source_dir" "$work/prefix" "$road") || seen=failed
  expect "child of wine-env $road (${wine##*/})" \
    "$work/prefix|$road|$wine/$loader|$wine/$server|build/$road|$target|-all|" "$seen"
done <<EOF
$all win32 wine wineserver32 i686
$oldwine win32 wine wineserver i686
$all win64 wine64 wineserver64 x86_64
EOF
GS_WINE_DIR=$all bash -c '. "$0/scripts/wine-env" "$1" win16' "$source_dir" "$work/prefix" 2>/dev/null &&
  fail "wine-env accepted the road win16"

# The Wine scripts, each a process of its own under the environment of wine-env, reach the
# loader of the road they are given.
for road in win32 win64; do
  loader=wine
  [ $road = win32 ] || loader=wine64
  prefix=$work/prefix-$road
  mkdir -p "$prefix/drive_c/users/player" "$prefix/drive_c/windows"
  : >"$STANDIN_CALLS"
  (
    export GS_WINE_DIR=$all
    . "$source_dir/scripts/wine-env" "$prefix" "$road"
    "$source_dir/scripts/wine-snapshot" take "$work/snap-$road"
    "$source_dir/scripts/wine-run" "$prefix" "$road" 'C:\game\setup.exe' -debug
  ) >"$work/scripts-$road.log" 2>&1 || fail "$road: the Wine scripts stopped: $(cat "$work/scripts-$road.log")"
  mapfile -t calls <"$STANDIN_CALLS"
  exports=$(grep -c "^$loader reg export .* Z:.*\\\\export.reg /y\$" "$STANDIN_CALLS" || true)
  expect "$road: wine-snapshot's registry exports through the loader" 3 "$exports"
  expect "$road: wine-run's program through the loader" "$loader C:\\game\\setup.exe -debug" "${calls[-1]:-none}"
  grep -qx './users/player' "$work/snap-$road.files" 2>/dev/null ||
    fail "$road: wine-snapshot listed no drive C: $(cat "$work/snap-$road.files" 2>/dev/null)"
  keys=$(grep -c '^\[[^]]*\]$' "$work/snap-$road.reg" 2>/dev/null || true)
  expect "$road: keys of wine-snapshot's registry" 3 "$keys"
done

# What wine-snapshot makes of Wine's answers to its exports: a call that fails without a word
# (Wine under load), or with the loader's "Application could not be started", is tried again,
# three times in all; a failure that says why, or an export that writes nothing, fails the
# snapshot at once. A failed snapshot leaves no registry file that a comparison could take for
# the prefix's registry.
#   what | failures under load | reg's exit | reg's words | no export | snapshot's exit | exports | error output | the loader's words
flaky=$work/flaky
stand_ins "$flaky" wine wineserver wineserver32
prefix=$work/prefix-flaky
mkdir -p "$prefix/drive_c/users/player"
while IFS='|' read -r what silent code say noexport rc calls error launch; do
  : >"$STANDIN_CALLS"
  echo "$silent" >"$work/silent-fails"
  echo "$code" >"$flaky/wine.exit"
  rm -f "$work/snap-flaky.reg"
  actual=0
  (
    export GS_WINE_DIR=$flaky STANDIN_SILENT_FAILS=$work/silent-fails STANDIN_SAY=$say STANDIN_NO_EXPORT=$noexport
    export STANDIN_LAUNCH_FAILS=$launch
    . "$source_dir/scripts/wine-env" "$prefix" win32
    "$source_dir/scripts/wine-snapshot" take "$work/snap-flaky"
  ) >"$work/flaky.out" 2>"$work/flaky.err" || actual=$?
  expect "$what: exit code of wine-snapshot take" "$rc" "$actual"
  expect "$what: reg exports run" "$calls" "$(grep -c '^wine reg export' "$STANDIN_CALLS" || true)"
  grep -qF -- "$error" "$work/flaky.err" || fail "$what: no \"$error\" in the error output: $(cat "$work/flaky.err")"
  if [ "$rc" = 0 ]; then
    expect "$what: keys of the snapshot" 3 "$(grep -c '^\[[^]]*\]$' "$work/snap-flaky.reg" 2>/dev/null || true)"
  else
    [ ! -e "$work/snap-flaky.reg" ] || fail "$what: a failed snapshot left its registry file"
  fi
done <<EOF
Wine failing twice under load|2|0|||0|5|(try 2 of 3): run again|
Wine's loader failing to start reg twice|2|0|||0|5|(try 2 of 3): run again|1
Wine failing every time|9|0|||1|3|and no answer of its own 3 times: given up|
reg failing with a reason|0|1|reg: Access is denied.||1|1|  reg: Access is denied.
an export that writes nothing|0|0||1|1|1|reg export HKLM\Software ended with exit code 0 and wrote no file
EOF

# The end-to-end library's registry checks: a failed check shows the call it ran, with its exit
# code and output, and every call's output stays in the case's wine-calls.log.
echo 0 >"$work/silent-fails"
echo 1 >"$flaky/wine.exit"
shown=$(
  export GS_WINE_DIR=$flaky STANDIN_SILENT_FAILS=$work/silent-fails STANDIN_SAY='reg: Unable to find the specified registry key'
  . "$source_dir/scripts/wine-env" "$prefix" win32
  # shellcheck disable=SC2034 # read by e2eLib.sh
  SOURCE_DIR=$source_dir SCRATCH=$work/e2e FAILURES=0
  . "$source_dir/tests/SetupE2E/e2eLib.sh"
  new_case registry_check >/dev/null
  reg_query 'HKLM\Software\First' first.txt || fail "missing key First"
  STANDIN_SAY='reg: the second answer' reg_query 'HKLM\Software\Second' second.txt || true
  cat wine-calls.log
) 2>&1 || true
for line in 'FAIL [registry_check]: missing key First' \
  "    the last call of Wine's programs, call 1 of the case (wine-calls.log): reg query HKLM\Software\First ended with exit code 1, printed:" \
  '    $ reg: Unable to find the specified registry key' \
  '=== call 2 of the case (wine-calls.log): reg query HKLM\Software\Second ended with exit code 1' \
  'reg: the second answer'; do
  grep -qxF -- "$line" <<<"$shown" || fail "the registry check's report lacks: $line ($shown)"
done

# A comparison with a snapshot that is not there is no comparison: exit code 2, not "the same".
compared=0
"$source_dir/scripts/wine-snapshot" compare "$work/snap-win32" "$work/snap-missing" >/dev/null 2>&1 || compared=$?
expect "wine-snapshot compare with a missing snapshot" 2 "$compared"
compared=0
"$source_dir/scripts/wine-snapshot" compare "$work/snap-win32" "$work/snap-win32" >/dev/null 2>&1 || compared=$?
expect "wine-snapshot compare of a snapshot with itself" 0 "$compared"

echo "$failures failed checks"
[ "$failures" = 0 ]
