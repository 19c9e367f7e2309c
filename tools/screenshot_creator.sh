#!/usr/bin/env bash
# Takes a screenshot of the real creator window under Xvfb while a job runs:
#   tools/screenshot_creator.sh [OUT.png]        (default /tmp/creator-shot.png)
# Needs a built tree (cmake --build build/release), xvfb-run and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  coproc DRIVER { QT_QPA_PLATFORM=xcb "$driver" "$content" "$work/out.torrent" 2>/dev/null; }
  while read -r word geometry <&"${DRIVER[0]}"; do
    if [ "$word" = ready ]; then
      sleep 1
      import -window root -crop "$geometry" +repage "$shot"
      break
    fi
  done
  wait "$DRIVER_PID" || true
'
echo "$shot"
