#!/usr/bin/env bash
# Times torrent_make beside mktorrent and transmission-create on the same page-cached data, in
# one run: a large single file and a folder of many small files, at the same piece length.
#   bench/create_benchmark.sh [BUILD_DIR] [BIG_FILE_MIB] [SMALL_FILES]
# Prints the best of three runs per tool and each peer's time divided by torrent_make's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
big_mib=${2:-2048}
small_count=${3:-20000}
rounds=3
make_tool=$build/tools/torrent_make
[ -x "$make_tool" ] || { echo "build torrent_make first ($make_tool)" >&2; exit 1; }
for tool in mktorrent transmission-create python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/seedcraft-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/bench_content.sh
source "$root/bench/bench_content.sh"
prepare_content

# run_set LABEL CONTENT LOG2 FOLDER_FLAG
run_set() {
  local label=$1 content=$2 log2=$3 folder=$4
  local bytes=$((1 << log2))
  local ours mk mk1 tr
  ours=$(best_of "$make_tool" $folder --piece-length "$bytes" "$content" "$work/out.torrent")
  mk=$(best_of mktorrent -l "$log2" -a http://t/ -o "$work/out.torrent" "$content")
  mk1=$(best_of mktorrent -t 1 -l "$log2" -a http://t/ -o "$work/out.torrent" "$content")
  tr=$(best_of transmission-create -s "$((bytes / 1024))" -o "$work/out.torrent" "$content")
  echo
  echo "$label, piece length $bytes"
  printf '  %-34s %8s s\n' "torrent_make" "$ours"
  printf '  %-34s %8s s   ratio %.2f\n' "mktorrent ($(nproc) threads)" "$mk" "$(echo "$mk / $ours" | bc -l)"
  printf '  %-34s %8s s   ratio %.2f\n' "mktorrent -t 1" "$mk1" "$(echo "$mk1 / $ours" | bc -l)"
  printf '  %-34s %8s s   ratio %.2f\n' "transmission-create" "$tr" "$(echo "$tr / $ours" | bc -l)"
}

echo "(ratio = peer time / torrent_make time; above 1 means torrent_make is faster)"
run_set "single file of ${big_mib} MiB" "$work/big.bin" 20 ""
run_set "folder of ${small_count} small files ($(du -sm "$work/small" | cut -f1) MiB)" "$work/small" 16 --folder
