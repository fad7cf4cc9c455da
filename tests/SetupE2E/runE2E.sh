#!/usr/bin/env bash
# End-to-end tests of the Windows programs under Wine.
#
# runE2E.sh NAME=VALUE...: SOURCE_DIR, BUILD_DIR, WINEPREFIX_DIR (a prefix of the end-to-end
# cases: they run in several at once, each with its running server), WORK_DIR (the scratch
# folder of that prefix's cases), WINEARCH_NAME (the road: win32 or
# win64, scripts/road), UIDRIVER,
# DEMO, SETUP, UNINSTALL, SETUPRES (the tool that writes a single-file setup.exe), SCRIPT_KEY (private key in PEM matching the built-in public key, may be empty),
# HOST_TOOLS (folder of native tools such as signscript); optional CASES (names of the cases to
# run, all by default: for example CASES="setup_no_script demo_rules") or CASE_FILES (names of
# cases*.sh files whose cases are run). Each case is a shell function named case_NAME in a
# cases*.sh file beside this script; every file is read, so files may use each other's helpers.
# Runs under a virtual X display; starts one when DISPLAY is not set.
set -euo pipefail
for arg in "$@"; do export "${arg?}"; done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$SOURCE_DIR/scripts/wine-env" "$WINEPREFIX_DIR" "$WINEARCH_NAME"
SCRATCH=$WORK_DIR
# shellcheck disable=SC2034 # read by e2eLib.sh
HOST_BUILD=$BUILD_DIR/host-tools
mkdir -p "$SCRATCH"
FAILURES=0
. "$here/e2eLib.sh"
# shellcheck disable=SC1090 # the cases files, each checked on its own
for f in "$here"/cases*.sh; do . "$f"; done
if [ -z "${CASES:-}" ] && [ -n "${CASE_FILES:-}" ]; then
  CASES=$(cd "$here" && sed -n 's/^case_\([A-Za-z0-9_]*\)().*/\1/p' $CASE_FILES)
fi
cases=${CASES:-$(declare -F | awk '{print $3}' | grep '^case_' | sed 's/^case_//')}
for c in $cases; do
  "case_$c"
done
echo "$FAILURES failed checks"
[ "$FAILURES" = 0 ]
