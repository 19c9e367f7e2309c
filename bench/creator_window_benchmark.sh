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

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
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
cat "$work/big.bin" >/dev/null
find "$work/small" -type f -exec cat {} + >/dev/null

best_mktorrent() {
  local best=""
  for _ in $(seq "$rounds"); do
    rm -f "$work/mk.torrent"
    local start end elapsed
    start=$(date +%s.%N)
    mktorrent -l "$log2" -a http://t/ -o "$work/mk.torrent" "$1" >/dev/null
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  printf '%.3f' "$best"
}

run_set() {
  local label=$1 content=$2 folder=$3
  local ours mk
  ours=$(QT_QPA_PLATFORM=offscreen "$driver" $folder $((1 << log2)) "$rounds" "$content" \
    "$work/out.torrent" 2>/dev/null)
  mk=$(best_mktorrent "$content")
  echo "$label: $ours (seconds, best of $rounds) | mktorrent $mk"
}

run_set "one ${big_mib} MiB file" "$work/big.bin" ""
run_set "${small_count} small files" "$work/small" --folder
