#!/usr/bin/env bash
# Piece hashing of torrent_make.exe under Wine beside torrent_make on Linux, as whole processes on
# the same page-cached data, in one run: a large file with 1 MiB pieces and many small files, on
# every processor and on one. Under Wine the digests come from Wine's own CNG, so the Windows
# figures are a floor, not what Windows itself would give.
#
#   bench/wine_hash_benchmark.sh [LINUX_BUILD_DIR [WINDOWS_BUILD_DIR]]
# Environment: ROUNDS (best of, default 3), BIG_MIB (default 2048), SMALL_FILES (default 5000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build/release}
windows_build=${2:-$root/build/windows}
rounds=${ROUNDS:-3}
big_mib=${BIG_MIB:-2048}
small_count=${SMALL_FILES:-5000}
linux_tool=$linux_build/tools/torrent_make
windows_tool=$windows_build/tools/torrent_make.exe
[ -x "$linux_tool" ] || { echo "build torrent_make first ($linux_tool)" >&2; exit 1; }
[ -f "$windows_tool" ] || { echo "build torrent_make.exe first ($windows_tool)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/seedcraft-wine-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/bench_content.sh
source "$root/bench/bench_content.sh"
prepare_content
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"

windows() { printf 'Z:%s' "${1//\//\\}"; }
linux_make() { "$linux_tool" --piece-length 1048576 "$@"; }
wine_make() { "$root/cmake/wine_run" "$windows_tool" --piece-length 1048576 "$@"; }
# A first run starts the wineserver and pages the program in.
wine_make --folder "$(windows "$work/small")" "$(windows "$work/warm.torrent")"

report() {
  local what=$1 bytes=$2 ours=$3 wine=$4
  printf '  %-28s Linux %7s s (%5.2f GB/s)   Wine %7s s (%5.2f GB/s)   Wine/Linux %.2f\n' "$what" \
    "$ours" "$(echo "$bytes / $ours / 1000000000" | bc -l)" \
    "$wine" "$(echo "$bytes / $wine / 1000000000" | bc -l)" "$(echo "$wine / $ours" | bc -l)"
}

big_bytes=$(stat -c %s "$work/big.bin")
small_bytes=$(du -sb "$work/small" | cut -f1)
for cpus in "every processor" "one processor"; do
  pin=()
  [ "$cpus" = "one processor" ] && pin=(taskset -c 0)
  echo "== on $cpus"
  ours=$(best_of "${pin[@]}" "$linux_tool" --piece-length 1048576 "$work/big.bin" \
    "$work/out.torrent")
  wine=$(best_of "${pin[@]}" "$root/cmake/wine_run" "$windows_tool" --piece-length 1048576 \
    "$(windows "$work/big.bin")" "$(windows "$work/out.torrent")")
  report "${big_mib} MiB file" "$big_bytes" "$ours" "$wine"
  ours=$(best_of "${pin[@]}" "$linux_tool" --folder --piece-length 1048576 "$work/small" \
    "$work/out.torrent")
  wine=$(best_of "${pin[@]}" "$root/cmake/wine_run" "$windows_tool" --folder \
    --piece-length 1048576 "$(windows "$work/small")" "$(windows "$work/out.torrent")")
  report "$small_count small files" "$small_bytes" "$ours" "$wine"
done

# The same content gives the same torrent from both.
linux_make --creation-date 1 "$work/big.bin" "$work/linux.torrent"
wine_make --creation-date 1 "$(windows "$work/big.bin")" "$(windows "$work/wine.torrent")"
cmp -s "$work/linux.torrent" "$work/wine.torrent" && echo "same torrent from both: yes" ||
  { echo "same torrent from both: NO" >&2; exit 1; }
