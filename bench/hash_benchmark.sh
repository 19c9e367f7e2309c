#!/usr/bin/env bash
# Piece hashing speed of torrent_make beside the machine's all-core SHA-1 limit, mktorrent (one
# hashing thread per processor) and transmission-create, as whole processes on the same page-cached
# data, in one run. First, for the 4 GiB file at 16 KiB, 1 MiB and 64 MiB pieces, alternating
# ROUNDS times: `openssl speed -multi N -evp sha1` on piece-sized blocks and bench/hash_driver
# (HashPieces in process beside the all-core SHA-1 limit, the page-cache limit, the read copy and
# the memory reads). Then:
#   - a 4 GiB file with 1 MiB, 256 KiB and 64 MiB pieces (peak memory against piece length),
#   - 20,000 files of 1 to 64 KiB in nested folders with 1 MiB pieces,
#   - a 256 MiB file with 1 MiB pieces (start-up and first piece),
# then the same on two processors (taskset -c 0,1) beside torrent_make built with the
# single-buffer hasher that came first in this repository's history.
#
#   bench/hash_benchmark.sh [BUILD_DIR]
# Environment: ROUNDS (best of, default 3), BIG_MIB (default 4096), SMALL_FILES (default 20000),
# BASELINE_REV (the revision whose core/piece_hasher.cpp is the single-buffer hasher; default:
# the commit that added the file), TWO_CORES=0 to skip the two-processor part.
# Each line gives the best wall time, the throughput, the peak resident memory (of that best run)
# and, for a peer, its time divided by torrent_make's (above 1: torrent_make is faster).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
rounds=${ROUNDS:-3}
big_mib=${BIG_MIB:-4096}
small_count=${SMALL_FILES:-20000}
make_tool=$build/tools/torrent_make
hash_driver=$build/bench/hash_driver
[ -x "$make_tool" ] || { echo "build torrent_make first ($make_tool)" >&2; exit 1; }
[ -x "$hash_driver" ] || { echo "build hash_driver first ($hash_driver)" >&2; exit 1; }
for tool in mktorrent transmission-create openssl python3 bc taskset cmake ninja; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/seedcraft-hash-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

echo "machine: $cores processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "preparing data in $work"
# Random blocks repeated: the hashing cost does not depend on the bytes.
head -c $((64 << 20)) /dev/urandom >"$work/block"
for _ in $(seq $((big_mib / 64))); do cat "$work/block"; done >"$work/big.bin"
head -c $((256 << 20)) "$work/big.bin" >"$work/mid.bin"
rm "$work/block"
python3 - "$work/small" "$small_count" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
random.seed(6)
blob = os.urandom(64 * 1024 + 64)
for i in range(count):
    sub = os.path.join(folder, "d%02d" % (i % 20), "s%d" % (i // 20 % 10), "t%d" % (i % 7))
    os.makedirs(sub, exist_ok=True)
    start = random.randint(0, 63)
    with open(os.path.join(sub, "file-%05d.bin" % i), "wb") as f:
        f.write(blob[start:start + random.randint(1024, 64 * 1024)])
PY
small_bytes=$(du -sb "$work/small" | cut -f1)

baseline_rev=${BASELINE_REV:-$(git -C "$root" log --diff-filter=A --format=%H -- core/piece_hasher.cpp | tail -1)}
baseline_tool=""
if [ "${TWO_CORES:-1}" != 0 ]; then
  echo "building torrent_make with the single-buffer hasher of ${baseline_rev:0:12}"
  mkdir "$work/baseline-src"
  git -C "$root" archive HEAD | tar -x -C "$work/baseline-src"
  git -C "$root" show "$baseline_rev:core/piece_hasher.cpp" >"$work/baseline-src/core/piece_hasher.cpp"
  cmake -S "$work/baseline-src" -B "$work/baseline-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSEEDCRAFT_FRONTEND=none -DSEEDCRAFT_TESTS=OFF -DSEEDCRAFT_BENCH=OFF >/dev/null
  cmake --build "$work/baseline-build" --target torrent_make >/dev/null
  baseline_tool=$work/baseline-build/tools/torrent_make
fi

cat "$work/big.bin" "$work/mid.bin" >/dev/null
find "$work/small" -type f -exec cat {} + >/dev/null

# measure COMMAND...: "SECONDS PEAK_KIB" of the fastest of $rounds runs.
measure() {
  local best="" best_peak=""
  for _ in $(seq "$rounds"); do
    rm -f "$work/out.torrent"
    local start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/peak" "$@" >/dev/null 2>"$work/stderr" ||
      { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
    local seconds
    seconds=$(echo "$EPOCHREALTIME - $start" | bc -l)
    local peak
    peak=$(cat "$work/peak")
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then
      best=$seconds best_peak=$peak
    fi
  done
  echo "$best $best_peak"
}

ours_seconds=""
# row LABEL BYTES COMMAND...: one line of the table; the first row of a set is the reference.
row() {
  local label=$1 bytes=$2
  shift 2
  local seconds peak ratio=""
  read -r seconds peak < <(measure "$@")
  if [ -z "$ours_seconds" ]; then
    ours_seconds=$seconds
  else
    ratio=$(printf '%.2fx' "$(echo "$seconds / $ours_seconds" | bc -l)")
  fi
  printf '  %-40s %7.3f s %7.2f GB/s %7.1f MiB  %s\n' "$label" "$seconds" \
    "$(echo "$bytes / $seconds / 1000000000" | bc -l)" "$(echo "$peak / 1024" | bc -l)" "$ratio"
}

# set_of_runs TITLE CONTENT BYTES LOG2 [--folder]
set_of_runs() {
  local title=$1 content=$2 bytes=$3 log2=$4 folder=${5:-}
  local piece=$((1 << log2))
  echo
  echo "$title, piece length $piece"
  ours_seconds=""
  row "torrent_make" "$bytes" "$make_tool" $folder --tracker http://t/ --piece-length "$piece" \
    "$content" "$work/out.torrent"
  row "mktorrent -t $cores" "$bytes" mktorrent -t "$cores" -l "$log2" -a http://t/ \
    -o "$work/out.torrent" "$content"
  row "transmission-create" "$bytes" transmission-create -t http://t/ -s $((piece / 1024)) \
    -o "$work/out.torrent" "$content"
}

big_bytes=$((big_mib << 20))

# openssl_limit LOG2: GB/s of `openssl speed` on every processor, on blocks of one piece. Divided
# by the elapsed time as the other figures are: by default openssl divides by its processes' CPU
# time, which on a machine shared with other work credits it with the time it waited for a core.
openssl_limit() {
  local kilobytes
  kilobytes=$(openssl speed -elapsed -multi "$cores" -seconds 2 -evp sha1 -bytes $((1 << $1)) \
    2>/dev/null | awk '/^sha1/ { sub(/k$/, "", $NF); print $NF }')
  echo "$kilobytes / 1000000" | bc -l
}
echo
echo "the SHA-1 limit beside HashPieces, alternating, $rounds times each (medians; the shares divide"
echo "HashPieces by the figure of the same pass). In process, one thread per processor each: the"
echo "SHA-1 limit on hot buffers; the page-cache limit, the content read into a buffer per thread and"
echo "hashed with nothing else; the read copy alone; plain reads of memory far beyond the caches"
for log2 in 14 20 26; do
  openssl_figures=() figures=()
  for _ in $(seq "$rounds"); do
    openssl_figures+=("$(openssl_limit "$log2")")
    figures+=("$("$hash_driver" 3 $((1 << log2)) "$work/big.bin" | sed -n \
      's/^limit \([0-9.]*\) GB\/s, page-cache limit \([0-9.]*\) GB\/s, read copy \([0-9.]*\) GB\/s, memory reads \([0-9.]*\) GB\/s, HashPieces \([0-9.]*\) GB\/s.*/\1,\2,\3,\4,\5/p')")
  done
  python3 - "$log2" "${openssl_figures[*]}" "${figures[*]}" <<'PY'
import statistics, sys
log2 = int(sys.argv[1])
openssl = [float(x) for x in sys.argv[2].split()]
limit, cache, copy, memory, ours = zip(*([float(x) for x in f.split(",")] for f in sys.argv[3].split()))
median = statistics.median
print("  piece length %d" % (1 << log2))
print("    openssl speed %6.2f GB/s   SHA-1 limit %6.2f   page-cache limit %6.2f   read copy %6.2f"
      "   memory reads %6.2f" % (median(openssl), median(limit), median(cache), median(copy),
                                 median(memory)))
print("    HashPieces    %6.2f GB/s:  %.2f of openssl's, %.2f of the SHA-1 limit, %.2f of the"
      " page-cache limit" % (median(ours), median(o / s for o, s in zip(ours, openssl)),
                             median(o / l for o, l in zip(ours, limit)),
                             median(o / c for o, c in zip(ours, cache))))
PY
done

echo
echo "best of $rounds; ratio = peer time / torrent_make time"
set_of_runs "single file of $big_mib MiB" "$work/big.bin" "$big_bytes" 20
set_of_runs "single file of $big_mib MiB" "$work/big.bin" "$big_bytes" 18
# The largest automatic piece length: memory must not grow with it.
set_of_runs "single file of $big_mib MiB" "$work/big.bin" "$big_bytes" 26
set_of_runs "$small_count files of 1-64 KiB ($((small_bytes >> 20)) MiB)" "$work/small" \
  "$small_bytes" 20 --folder
set_of_runs "single file of 256 MiB" "$work/mid.bin" $((256 << 20)) 20

if [ -n "$baseline_tool" ]; then
  # two_cores TITLE CONTENT BYTES [--folder]
  two_cores() {
    local title=$1 content=$2 bytes=$3 folder=${4:-}
    echo
    echo "two processors (taskset -c 0,1): $title, piece length 1048576"
    ours_seconds=""
    row "torrent_make" "$bytes" taskset -c 0,1 "$make_tool" $folder --tracker http://t/ \
      --piece-length 1048576 "$content" "$work/out.torrent"
    row "torrent_make, single-buffer hasher" "$bytes" taskset -c 0,1 "$baseline_tool" $folder \
      --tracker http://t/ --piece-length 1048576 "$content" "$work/out.torrent"
    row "mktorrent -t 2" "$bytes" taskset -c 0,1 mktorrent -t 2 -l 20 -a http://t/ \
      -o "$work/out.torrent" "$content"
  }
  two_cores "single file of $big_mib MiB" "$work/big.bin" "$big_bytes"
  two_cores "$small_count files of 1-64 KiB" "$work/small" "$small_bytes" --folder
fi
echo
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
