#!/usr/bin/env bash
# Takes a screenshot of the real creator window under Xvfb while a job runs:
#   tools/screenshot_creator.sh [OUT.png]        (default /tmp/creator-shot.png)
# Needs a built tree (cmake --build build/release), xvfb-run and ImageMagick's import.
#   tools/screenshot_creator.sh --windows [OUT.png]
# The Win32 window of the Windows build (build/windows) under Wine, with the content given on its
# command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --windows ]; then
  shot=$(realpath -m "${2:-/tmp/creator-shot-windows.png}")
  build="$root/build/windows"
  cmake --build "$build" --target torrent_creator >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  content="$work/Раздачи для проверки"
  mkdir -p "$content"
  head -c 100000 /dev/urandom >"$content/episode_01.mkv"
  "$root/tools/wine_screenshot.sh" "$build/creator/win32/torrent_creator.exe" \
    "Z:${content//\//\\}" "Cоздание торрента." "$shot"
  exit 0
fi
shot=${1:-/tmp/creator-shot.png}
driver="$root/build/release/tools/creator_screenshot"
[ -x "$driver" ] || { echo "build first: $driver is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A long path, so that the status line shows its shortened form, and a large sparse file, so
# that the job is still running when the picture is taken.
content="$work/Раздачи для проверки/Фильмы и сериалы/Сезон 01/episode_01_the_long_name.mkv"
mkdir -p "$(dirname "$content")"
truncate -s 2G "$content"

export shot driver content work
# Room for the window at twice its size: QT_SCALE_FACTOR and QT_FONT_DPI pass through. The
# window is taken by its caption, in the device pixels it is drawn in.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  coproc DRIVER { QT_QPA_PLATFORM=xcb "$driver" "$content" "$work/out.torrent" 2>/dev/null; }
  while read -r word _ <&"${DRIVER[0]}"; do
    if [ "$word" = ready ]; then
      sleep 1
      window=$(xwininfo -name "Cоздание торрента." |
               sed -n "s/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p")
      import -window "$window" "$shot"
      break
    fi
  done
  wait "$DRIVER_PID" || true
'
echo "$shot"
