#!/usr/bin/env bash
# Packs the project icon's PNG renderings (the hicolor theme sizes under desktop/icons/) into
# gui/win32/seedcraft.ico, the icon of both Windows programs and of their installer. The .ico is
# committed, so building needs no ImageMagick. Run it again after the PNGs change.
#   tools/make_windows_icon.sh [ICONS_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icons=${1:-$root/desktop/icons/hicolor}
sizes=(16 24 32 48 64 256)
inputs=()
for size in "${sizes[@]}"; do
  png="$icons/${size}x${size}/apps/seedcraft.png"
  if [ ! -f "$png" ]; then
    echo "make_windows_icon: $png is missing" >&2
    exit 1
  fi
  inputs+=("$png")
done
convert "${inputs[@]}" "$root/gui/win32/seedcraft.ico"
