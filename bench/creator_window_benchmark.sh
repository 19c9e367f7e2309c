#!/usr/bin/env bash
# What the creator window adds to a creation: the job alone, the job driven by the real window
# (every progress change delivered to the window's thread, the worker waiting), and mktorrent on
# the same page-cached content in the same run, at the same piece length.
#   bench/creator_window_benchmark.sh [BUILD_DIR] [BIG_FILE_MIB] [SMALL_FILES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
big_mib=${2:-1024}
small_count=${3:-20000}
rounds=3
log2=18
driver=$build/bench/creator_window_benchmark
[ -x "$driver" ] || { echo "build creator_window_benchmark first ($driver)" >&2; exit 1; }
command -v mktorrent >/dev/null || { echo "missing mktorrent" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/seedcraft-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/bench_content.sh
source "$root/bench/bench_content.sh"
prepare_content

run_set() {
  local label=$1 content=$2 folder=$3
  local ours mk
  ours=$(QT_QPA_PLATFORM=offscreen "$driver" $folder $((1 << log2)) "$rounds" "$content" \
    "$work/ours.torrent" 2>/dev/null)
  mk=$(best_of mktorrent -l "$log2" -a http://t/ -o "$work/out.torrent" "$content")
  echo "$label: $ours (seconds, best of $rounds) | mktorrent $mk"
}

run_set "one ${big_mib} MiB file" "$work/big.bin" ""
run_set "${small_count} small files" "$work/small" --folder
