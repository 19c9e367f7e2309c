#!/usr/bin/env bash
# Renders desktop/seedcraft.svg into the PNG sizes of the hicolor icon theme under
# desktop/icons/, which are committed so that building needs no SVG renderer.
# Needs rsvg-convert (package librsvg2-bin). Run it again after changing the SVG.
set -euo pipefail
desktop=$(cd "$(dirname "$0")/../desktop" && pwd)
for size in 16 22 24 32 48 64 128 256 512; do
  folder="$desktop/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" "$desktop/seedcraft.svg" --output "$folder/seedcraft.png"
done
