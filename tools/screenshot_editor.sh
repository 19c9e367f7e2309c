#!/usr/bin/env bash
# Takes a screenshot of the real editor window under Xvfb with a multi-file torrent loaded.
#   tools/screenshot_editor.sh [--windows] [OUT.png]    (default: editor-shot.png)
# --windows: the Win32 window of the Windows build (build/windows) under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=false
if [ "${1:-}" = --windows ]; then
  windows=true
  shift
fi
out=$(realpath -m "${1:-editor-shot.png}")
if $windows; then
  build="$root/build/windows"
  cmake --build "$build" --target torrent_editor >/dev/null
else
  build="$root/build/release"
  cmake --build "$build" --target editor_preview >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content="$work/Сборник документов"
mkdir -p "$content/Глава 1/Приложения" "$content/Chapter 2"
head -c 300000 /dev/urandom >"$content/Глава 1/Введение.txt"
head -c 1200000 /dev/urandom >"$content/Глава 1/Приложения/Таблица с очень длинным названием файла.xlsx"
head -c 52000 /dev/urandom >"$content/Chapter 2/notes.md"
head -c 7000 /dev/urandom >"$content/readme.txt"
mktorrent -p -l 16 -c "Пример раздачи для проверки окна" \
  -a "http://tracker.example.org:8080/announce" -a "udp://tracker.example.net:6969/announce" \
  -a "http://retracker.local/announce" -o "$work/sample.torrent" "$content" >/dev/null

rm -f "$out"
if $windows; then
  "$root/tools/wine_screenshot.sh" "$build/editor/win32/torrent_editor.exe" \
    "Z:${work//\//\\}\\sample.torrent" "Редактирование Torrent файла" "$out"
  exit 0
fi
# Room for the window at twice its size: QT_SCALE_FACTOR and QT_FONT_DPI pass through.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" "$2" &
  preview=$!
  sleep 2
  window=$(xwininfo -name "Редактирование Torrent файла" |
           sed -n "s/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p")
  kill -0 "$preview" && import -window "$window" "$3"
  kill "$preview" 2>/dev/null
  wait "$preview" 2>/dev/null
  true
' _ "$build/tools/editor_preview" "$work/sample.torrent" "$out"
if [ ! -s "$out" ]; then
  echo "no screenshot taken" >&2
  exit 1
fi
echo "$out"
