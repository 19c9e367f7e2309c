#!/usr/bin/env bash
# The editor showing a torrent of 100,000 files: the Win32 window under Wine beside the Qt window
# on Linux, in one run.
#   bench/win32_editor_show_benchmark.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$root/build/release}
windows=${2:-$root/build/windows}
repeats=${3:-15}
cmake --build "$linux" --target editor_show_benchmark >/dev/null
cmake --build "$windows" --target win32_editor_show_benchmark >/dev/null

echo "-- Qt window, Linux (offscreen)"
QT_QPA_PLATFORM=offscreen "$linux/bench/editor_show_benchmark" "$repeats"
/usr/bin/time -f "peak resident set %M KiB" \
  env QT_QPA_PLATFORM=offscreen "$linux/bench/editor_show_benchmark" 1 >/dev/null
echo "-- Win32 window, Wine (Xvfb)"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/cmake/wine_run" "$windows/bench/win32_editor_show_benchmark.exe" "$repeats"
