#!/usr/bin/env bash
# Takes a screenshot of a Win32 window of the Windows build under Wine on an Xvfb of its own:
#   tools/wine_screenshot.sh PROGRAM.exe ARGUMENT OUT.png
# Wine draws the window's frame itself; the picture is cut to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rm -f "$3"
xvfb-run -a -s "-screen 0 640x640x24" bash -c '
  "$1" "$2" "$3" &
  program=$!
  sleep 6
  kill -0 "$program" && import -window root -trim +repage "$4"
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  true
' _ "$root/cmake/wine_run" "$1" "$2" "$3"
[ -s "$3" ] || { echo "no screenshot taken" >&2; exit 1; }
echo "$3"
