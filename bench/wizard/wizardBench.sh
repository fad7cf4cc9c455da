#!/usr/bin/env bash
# The wizard's copy page against the silent installation: both install the same package of
# FILES small files (default 2000 x 64 KiB) under Wine, in turn, RUNS times each (default 5);
# prints each run's wall time, the medians and the median of the per-pair ratios wizard/silent.
# The wizard must not pace the copying: the script ends with 1 when that median exceeds 1.5.
#
#   bench/wizard/wizardBench.sh [BUILD [FILES [RUNS]]]
#
# BUILD is the Windows build folder (default: the build of this host's road, scripts/road; an
# optimised win32 build gives the figures that count); the native tools
# (signscript) come from build/native/tools. Needs Xvfb. The wizard road includes uidriver's
# pressing of Next on the two pages before the copy page (a few hundred milliseconds).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. scripts/road
road_set "$(road_host)"
build=$(cd "${1:-$ROAD_BUILD}" && pwd)
files=${2:-2000}
runs=${3:-5}
# A build folder named after the other road (an optimised build/win64-release, say) takes that.
case $build in */win64*) road_set win64 ;; */win32*) road_set win32 ;; esac
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$files" "$runs"

work=$root/build/bench-wizard
rm -rf "$work" && mkdir -p "$work/package"
key=$build/scriptKey/scriptKey.pem
signscript=$root/build/native/tools/signscript
[ -x "$signscript" ] || { echo "build the native tools first (signscript)" >&2; exit 1; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The package: FILES plain files of 64 KiB of random bytes, one F line each, beside setup.csv.
cp tests/SetupE2E/setup.csv "$work/package/"
app_key='Software\E2EBench\Game'
{
  printf '%s\r\n' "A:Bench Game" "Q:forceinstall:silent" "Q:directx:no" "Q:openAL:no" "R:$app_key" \
    "I:N:$(winpath "$work/install")" "L:$((files * 65536))"
  for i in $(seq -w 1 "$files"); do printf 'F:f%s.bin:data\\f%s.bin\r\n' "$i" "$i"; done
} >"$work/package/setup.dat"
head -c $((files * 65536)) /dev/urandom | split -b 65536 -a 4 -d - "$work/package/raw"
i=0
for f in "$work"/package/raw*; do
  i=$((i + 1))
  mv "$f" "$work/package/f$(printf "%0${#files}d" $i).bin"
done
"$signscript" "$key" "$work/package/setup.dat"

prefix=$work/wineprefix
scripts/wine-prefix start "$prefix" "$ROAD" >/dev/null
trap 'scripts/wine-prefix stop "$prefix" "$ROAD" >/dev/null' EXIT
. scripts/wine-env "$prefix" "$ROAD"
# Xvfb runs no window manager: Wine then waits two seconds for one to take each closed window
# off the screen, which no user meets. Unmanaged windows keep that out of the wizard's figure.
"$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$work/reg.log" 2>&1 </dev/null
setup=$build/Setup/Setup/setup.exe
uidriver=$build/tools/uidriver.exe

# run ROAD: one installation; prints its wall time in seconds.
run() {
  rm -rf "$work/install"
  if [ "$1" = silent ]; then
    "$WINELOADER" reg add "HKLM\\$app_key" /f >"$work/reg.log" 2>&1 </dev/null
  else
    "$WINELOADER" reg delete "HKLM\\$app_key" /f >"$work/reg.log" 2>&1 </dev/null || true
  fi
  local start end
  start=$(date +%s.%N)
  (cd "$work/package" && "$WINELOADER" "$(winpath "$uidriver")" --transcript "$(winpath "$work/$1.txt")" \
    --timeout 600 --press "This wizard installs=#12324" --press "Install into this folder=#12324" \
    --press "Copying the files=Wait" -- "$(winpath "$setup")" >"$work/$1.log" 2>&1 </dev/null)
  end=$(date +%s.%N)
  [ "$(ls "$work/install/data" | wc -l)" = "$files" ] || { echo "the $1 road did not install every file" >&2; exit 1; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

echo "setup.exe of $build, $files files of 64 KiB, $runs runs of each road in turn (after one of each unmeasured)"
run silent >/dev/null
run wizard >/dev/null
silent=() wizard=() ratios=()
for n in $(seq "$runs"); do
  s=$(run silent)
  w=$(run wizard)
  silent+=("$s") wizard+=("$w") ratios+=("$(awk -v w="$w" -v s="$s" 'BEGIN { printf "%.3f", w / s }')")
  printf 'run %d: silent %.2f s, wizard %.2f s, ratio %s\n' "$n" "$s" "$w" "${ratios[-1]}"
done
ratio=$(printf '%s\n' "${ratios[@]}" | median)
printf 'median: silent %.2f s, wizard %.2f s, ratio wizard/silent %s\n' \
  "$(printf '%s\n' "${silent[@]}" | median)" "$(printf '%s\n' "${wizard[@]}" | median)" "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.5) }' || { echo "the wizard paces the copying: ratio $ratio above 1.5" >&2; exit 1; }
