#!/usr/bin/env bash
# Takes a screenshot of a Win32 window of the Windows build under Wine, on the build tree's own
# X display (see cmake/wine_run):
#   tools/wine_screenshot.sh PROGRAM.exe ARGUMENT "WINDOW CAPTION" OUT.png
# Wine draws the window's frame itself; the picture is the window with that frame. With
# SEEDCRAFT_WINE_DPI=N the window is shown at N DPI, in that scale's own prefix (see wine_run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1 argument=$2 caption=$3 out=$4
tree=$(dirname "$program")
until [ -f "$tree/CMakeCache.txt" ]; do tree=$(dirname "$tree"); done
wine_home=$tree/wine${SEEDCRAFT_WINE_DPI:+-dpi$SEEDCRAFT_WINE_DPI}
rm -f "$out"
"$root/cmake/wine_run" "$program" "$argument" >/dev/null 2>&1 &
running=$!
trap 'kill "$running" 2>/dev/null || true' EXIT
display=
window=
for _ in $(seq 300); do
  sleep 0.1
  [ -f "$wine_home/display" ] || continue
  display=$(cat "$wine_home/display")
  window=$( (xwininfo -display "$display" -name "$caption" 2>/dev/null || true) |
           sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$window" ] && break
done
[ -n "$window" ] || { echo "the window did not open" >&2; exit 1; }
# The controls are drawn once the window is up; give them a moment.
sleep 2
import -display "$display" -window "$window" "$out"
echo "$out"
