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

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "preparing ${big_mib} MiB file and ${small_count} small files in $work"
head -c "$((big_mib * 1024 * 1024))" /dev/urandom >"$work/big.bin"
python3 - "$work/small" "$small_count" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
for i in range(count):
    sub = os.path.join(folder, "d%02d" % (i % 50), "e%02d" % (i // 50 % 20))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "file-%05d.dat" % i), "wb") as f:
        f.write(os.urandom(random.randint(1, 32768)))
PY
# Page-cache everything before the first timed run.
cat "$work/big.bin" >/dev/null
find "$work/small" -type f -exec cat {} + >/dev/null

# best_of NAME COMMAND...: the best wall time of $rounds runs, in seconds.
best_of() {
  local best=""
  for _ in $(seq "$rounds"); do
    rm -f "$work/out.torrent"
    local start end elapsed
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  printf '%.3f' "$best"
}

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
