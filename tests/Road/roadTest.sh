#!/usr/bin/env bash
# roadTest.sh SOURCE_DIR WORK_DIR: the shell logic of both Wine roads, on any host (the win32 road
# included where no 32-bit program runs). Wine's loaders and servers are stand-ins that write
# their name and arguments down, so what a script started under scripts/wine-env sees, and what
# the Wine scripts ask of the loader, can be checked without Wine.
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect() { # WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected \"$2\", got \"$3\""
}

# stand_ins FOLDER NAME...: stand-ins of Wine's programs; each appends "NAME ARGS..." to
# $STANDIN_CALLS and ends with the code in FOLDER/NAME.exit, 0 when there is none.
stand_ins() {
  local folder=$1 name; shift
  mkdir -p "$folder"
  for name in "$@"; do
    cat >"$folder/$name" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "${0##*/}${*:+ $*}" >>"$STANDIN_CALLS"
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
done

echo "$failures failed checks"
[ "$failures" = 0 ]
