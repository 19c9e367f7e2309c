#!/usr/bin/env bash
# The scan of many small files: ScanContent alone (scan_driver) and whole creations by
# torrent_make beside mktorrent and transmission-create, in one run, on
#   - 20,000 files of 1 to 32 KiB in 1,000 folders two levels deep,
#   - 200,000 empty files and one of 1 byte in 2,000 folders (the scan alone is the work),
#   - 200,000 empty files and one of 1 byte in one flat folder.
#   bench/scan_benchmark.sh [BUILD_DIR] [BASE_BUILD_DIR]
# A second build tree (of an earlier revision, with the same scan_driver) is timed beside the
# first, as "before".
# Environment: ROUNDS (best of, default 3); COLD=1 drops the kernel's caches (page cache,
# folder entries, inodes) before every timed run, so that the listing comes from the disk: it
# needs root and slows everything else on the machine for a moment.
# Prints the best wall time of each; a peer's ratio is its time divided by torrent_make's (above
# 1: torrent_make is faster).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
rounds=${ROUNDS:-3}
cold=${COLD:-0}
make_tool=$build/tools/torrent_make
scan_tool=$build/bench/scan_driver
base=${2:-}
for tool in "$make_tool" "$scan_tool"; do
  [ -x "$tool" ] || { echo "build $(basename "$tool") first ($tool)" >&2; exit 1; }
done
for tool in mktorrent transmission-create python3 bc; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/seedcraft-scan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg); caches: $([ "$cold" = 1 ] && echo dropped before each run || echo warm)"
python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(7)
for i in range(20000):
    sub = os.path.join(work, "small", "d%02d" % (i % 50), "e%02d" % (i // 50 % 20))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "file-%05d.dat" % i), "wb") as f:
        f.write(os.urandom(random.randint(1, 32768)))
for name, folders in (("empty", 2000), ("flat", 1)):
    for i in range(200000):
        sub = os.path.join(work, name, "d%04d" % (i % folders))
        os.makedirs(sub, exist_ok=True)
        open(os.path.join(sub, "f%06d" % i), "wb").close()
    with open(os.path.join(work, name, "one-byte"), "wb") as f:
        f.write(b"x")
PY
sync

before_run() {
  if [ "$cold" = 1 ]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
}
# shellcheck source=bench/bench_content.sh
source "$root/bench/bench_content.sh"

# The scan alone: the fastest of $rounds scans in one process (each after a cache drop when
# cold, so one scan per process then).
scan_time() {
  local best="" time
  for _ in $(seq "$rounds"); do
    before_run
    time=$("$1" 1 "$2" | sed 's/.*"fastest": \([0-9.]*\).*/\1/')
    if [ -z "$best" ] || [ "$(echo "$time < $best" | bc -l)" = 1 ]; then best=$time; fi
  done
  printf '%.3f' "$best"
}

# run_set LABEL CONTENT PEER_ROUNDS: the peers take minutes on 200,000 files (mktorrent more than
# two), so they run there only with PEERS_EVERYWHERE=1, and once; 0 rounds leaves them out.
run_set() {
  local label=$1 content=$2 peer_rounds=$3
  local scan ours mk tr base_scan base_ours
  [ "$cold" = 1 ] || find "$content" -type f -exec cat {} + >/dev/null
  scan=$(scan_time "$scan_tool" "$content")
  ours=$(best_of "$make_tool" --folder --piece-length 65536 "$content" "$work/out.torrent")
  if [ -n "$base" ]; then
    base_scan=$(scan_time "$base/bench/scan_driver" "$content")
    base_ours=$(best_of "$base/tools/torrent_make" --folder --piece-length 65536 "$content" "$work/out.torrent")
  fi
  if [ "$peer_rounds" -gt 0 ]; then
    mk=$(rounds=$peer_rounds best_of mktorrent -l 16 -a http://t/ -o "$work/out.torrent" "$content")
    tr=$(rounds=$peer_rounds best_of transmission-create -s 64 -o "$work/out.torrent" "$content")
  fi
  echo
  echo "$label, piece length 65536"
  printf '  %-34s %8s s\n' "ScanContent alone" "$scan"
  [ -z "$base" ] || printf '  %-34s %8s s   ratio %.2f\n' "ScanContent alone, before" "$base_scan" "$(echo "$base_scan / $scan" | bc -l)"
  printf '  %-34s %8s s\n' "torrent_make" "$ours"
  [ -z "$base" ] || printf '  %-34s %8s s   ratio %.2f\n' "torrent_make, before" "$base_ours" "$(echo "$base_ours / $ours" | bc -l)"
  [ "$peer_rounds" -eq 0 ] && return
  printf '  %-34s %8s s   ratio %.2f\n' "mktorrent ($(nproc) threads)" "$mk" "$(echo "$mk / $ours" | bc -l)"
  printf '  %-34s %8s s   ratio %.2f\n' "transmission-create" "$tr" "$(echo "$tr / $ours" | bc -l)"
}

empty_peer_rounds=$([ "${PEERS_EVERYWHERE:-0}" = 1 ] && echo 1 || echo 0)
echo "(ratio = peer's or earlier build's time / this build's; above 1 means this build is faster)"
run_set "20,000 small files in 1,000 folders ($(du -sm "$work/small" | cut -f1) MiB)" "$work/small" "$rounds"
run_set "200,000 empty files in 2,000 folders" "$work/empty" "$empty_peer_rounds"
run_set "200,000 empty files in one folder" "$work/flat" "$empty_peer_rounds"
