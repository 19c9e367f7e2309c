# Shared by the benchmark scripts: the machine line, the page-cached content and the best-of
# timer. Expects $work, $big_mib, $small_count and $rounds; source it, then call prepare_content.

prepare_content() {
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
}

# best_of COMMAND...: the best wall time of $rounds runs, in seconds. A script that defines
# before_run has it called before each run, untimed.
best_of() {
  local best=""
  for _ in $(seq "$rounds"); do
    rm -f "$work/out.torrent"
    if declare -F before_run >/dev/null; then before_run; fi
    local start end elapsed
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    elapsed=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$elapsed < $best" | bc -l)" = 1 ]; then best=$elapsed; fi
  done
  printf '%.3f' "$best"
}
