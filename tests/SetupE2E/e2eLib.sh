# shellcheck shell=bash
# Helpers of the end-to-end tests: sourced by runE2E.sh. Each case runs in a scratch folder of
# its own, starts a Windows program under Wine through uidriver and checks the transcript, the
# files and the registry.

# shellcheck source=scripts/wine-tool
. "$SOURCE_DIR/scripts/wine-tool"

# Windows form of a Unix path (Wine's drive Z: is the Unix root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# new_case NAME: makes an empty scratch folder for the case and enters it.
new_case() {
  CASE=$1
  CASE_DIR=$SCRATCH/$1
  rm -rf "$CASE_DIR" && mkdir -p "$CASE_DIR" && cd "$CASE_DIR"
  WINE_CALLS=0 LAST_WINE_CALL=
  echo "--- $CASE"
}

# drive [UIDRIVER OPTIONS...] -- PROGRAM [ARGS...]: runs PROGRAM (a Unix path, converted; a
# Windows path as it is) through uidriver in the case folder; the transcript goes to
# transcript.txt, Wine's and the driver's own output to driver.log. Sets EXIT to the exit code.
drive() {
  local args=() seen=0
  while [ $# -gt 0 ]; do
    if [ $seen = 0 ] && [ "$1" = -- ]; then
      seen=1; args+=(--); shift
      case $1 in /*) args+=("$(winpath "$1")") ;; *) args+=("$1") ;; esac
      shift
      continue
    fi
    args+=("$1"); shift
  done
  # The driver opens its transcript before it starts the program: without one, Wine did not get
  # the driver going (seen rarely under load) and nothing was driven, so it is started again.
  local attempt
  # A failed check after this run is about the program, no longer about a call of Wine's programs.
  LAST_WINE_CALL=
  set +e
  for attempt in 1 2; do
    rm -f transcript.txt
    "$WINELOADER" "$(winpath "$UIDRIVER")" --transcript transcript.txt --timeout "${DRIVE_TIMEOUT:-60}" \
      "${args[@]}" >driver.log 2>&1 </dev/null
    EXIT=$?
    [ -f transcript.txt ] && break
    echo "driver run $attempt left no transcript (exit $EXIT)" >>driver-starts.log
  done
  set -e
}

# fail MESSAGE: records a failed check of the current case (the run goes on). The first failure
# of a case also shows the end of what Wine, the driver and the program wrote, and a failure
# after a call of Wine's programs (wine_call) shows that call, its exit code and its output: a
# failure seen once on CI can then be told from its output alone.
fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
  if [ -n "${LAST_WINE_CALL:-}" ]; then
    echo "    the last call of Wine's programs, $LAST_WINE_CALL, printed:"
    printf '%s\n' "$LAST_WINE_OUTPUT" | sed 's/^/    $ /'
    LAST_WINE_CALL=
  fi
  if [ -f "$CASE_DIR/transcript.txt" ]; then sed 's/^/    | /' "$CASE_DIR/transcript.txt"; fi
  if [ "${OUTPUT_SHOWN:-}" != "$CASE_DIR" ]; then
    OUTPUT_SHOWN=$CASE_DIR
    local log
    for log in "$CASE_DIR/driver.log" "$PWD/driver.log"; do
      [ -s "$log" ] || continue
      echo "    output of the last run ($log):"
      grep -v '^[0-9a-f:.]*fixme:' "$log" | tail -n 20 | sed 's/^/    > /'
      break
    done
  fi
}

# expect_line PATTERN: some transcript line matches the extended regular expression.
expect_line() { grep -Eq -- "$1" transcript.txt || fail "no transcript line matches: $1"; }
# expect_no_line PATTERN: no transcript line matches.
expect_no_line() { ! grep -Eq -- "$1" transcript.txt || fail "a transcript line matches: $1"; }
# expect_count N PATTERN: exactly N transcript lines match.
expect_count() {
  local n
  n=$(grep -Ec -- "$2" transcript.txt || true)
  [ "$n" = "$1" ] || fail "$n transcript lines match $2, expected $1"
}
# expect_exit N: the driven program ended with code N.
expect_exit() { [ "$EXIT" = "$1" ] || fail "exit code $EXIT, expected $1"; }

# close_log: the uninstall log on standard input with the closing record that the setup program
# ends a finished log with (Setup/Common/uninstallLog.hpp: the lines before it, the name
# included, and the 64-bit FNV-1a hash of their bytes, a byte-order mark left out).
close_log() {
  python3 -c '
import sys
data = sys.stdin.buffer.read()
body = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
h = 0xcbf29ce484222325
for b in body:
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
sys.stdout.buffer.write(data + b"Z:%d:%016x\r\n" % (body.count(b"\n"), h))'
}
# expect_file PATH / expect_no_file PATH: a file exists / does not exist (Unix path).
expect_file() { [ -e "$1" ] || fail "missing file $1"; }
expect_no_file() { [ ! -e "$1" ] || fail "unexpected file $1"; }

# wine_call OUT PROGRAM [ARGS...]: Wine's PROGRAM (reg, regedit, uninstaller) through wine_tool
# (run again when Wine fails without a word), its output into the file OUT; returns its exit
# code. Every call of the case is kept with its exit code and output in the case's
# wine-calls.log, and the next failed check shows the last one, unless a program was driven since.
wine_call() {
  local out=$1 rc=0
  shift
  wine_tool "$out" "$@" || rc=$?
  WINE_CALLS=$((WINE_CALLS + 1))
  LAST_WINE_CALL="call $WINE_CALLS of the case (wine-calls.log): $* ended with exit code $rc"
  LAST_WINE_OUTPUT=$(sed -n 's/\r$//;1,20p' "$out")
  printf '=== %s\n%s\n' "$LAST_WINE_CALL" "$(tr -d '\r' <"$out")" >>"$CASE_DIR/wine-calls.log"
  return $rc
}

# reg_query KEY FILE [ARGS...]: `reg query KEY ARGS...` into FILE (a wine_call); returns reg's
# exit code (1 when the key or the value does not exist).
reg_query() { wine_call "$2" reg query "$1" "${@:3}"; }

# host_tools TOOL...: HOST_TOOL_DIR := a folder with the native TOOLs (the build's own tools are
# Windows programs): HOST_TOOLS when it holds them all, else <build>/host-tools/tools, where
# they are built first when one is missing.
host_tools() {
  local dir tool found
  for dir in "$HOST_TOOLS" "$HOST_BUILD/tools"; do
    found=1
    for tool in "$@"; do [ -x "$dir/$tool" ] || found=; done
    [ -n "$found" ] && { HOST_TOOL_DIR=$dir; return 0; }
  done
  echo "building the native $* in $HOST_BUILD"
  mkdir -p "$HOST_BUILD"
  # The cases of other prefixes may build there at the same time: one build at a time.
  (
    flock 9
    cmake -S "$SOURCE_DIR" -B "$HOST_BUILD" -DCMAKE_BUILD_TYPE=Release -DGS_SANITIZE=OFF &&
      cmake --build "$HOST_BUILD" --target "$@" -j4
  ) 9>"$HOST_BUILD.lock" >"$SCRATCH/host-build.log" 2>&1 ||
    { echo "cannot build $* (see $SCRATCH/host-build.log)"; return 1; }
  HOST_TOOL_DIR=$HOST_BUILD/tools
}

# sign_script FILE [PRIVATE_KEY]: writes FILE.vxsign with the native signscript and the build's
# script key (or PRIVATE_KEY).
sign_script() {
  local key=${2:-$SCRIPT_KEY}
  [ -n "$key" ] || { echo "no private key for the script key (set SETUP_SCRIPT_PRIVATE_KEY)"; return 1; }
  host_tools signscript || return 1
  "$HOST_TOOL_DIR/signscript" "$key" "$1" 2>/dev/null
}
