"""Load times of .torrent files: LoadTorrent (timed in-process by load_driver) against libtorrent's
torrent_info (timed in-process here), on the same files in the same run, with the memory one load
adds at its peak.

usage: /usr/bin/python3 bench/load_benchmark.py --build-dir build/release [--repeats N]
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import libtorrent as lt

PIECE_LENGTH = 16384


def bencode_string(data):
    return str(len(data)).encode() + b":" + data


def write_many_pieces(path, count):
    """One file of count pieces: about 19.9 MB for 995,000."""
    rng = random.Random(1)
    info = (b"d6:lengthi" + str(count * PIECE_LENGTH).encode() + b"e4:name" +
            bencode_string(b"content.bin") + b"12:piece lengthi" + str(PIECE_LENGTH).encode() +
            b"e6:pieces" + bencode_string(rng.randbytes(20 * count)) + b"e")
    with open(path, "wb") as out:
        out.write(b"d8:announce" + bencode_string(b"http://tracker.example/announce") +
                  b"10:created by" + bencode_string(b"load_benchmark") + b"4:info" + info + b"e")


def write_many_files(path, count):
    """A folder of count files in 1,000 subfolders, 1 to 64 KiB each."""
    rng = random.Random(2)
    entries = []
    total = 0
    for index in range(count):
        length = rng.randint(1, 65536)
        total += length
        entries.append(b"d6:lengthi" + str(length).encode() + b"e4:pathl" +
                       bencode_string(f"folder{index % 1000:04d}".encode()) +
                       bencode_string(f"file{index:06d}.dat".encode()) + b"ee")
    pieces = (total + PIECE_LENGTH - 1) // PIECE_LENGTH
    info = (b"d5:filesl" + b"".join(entries) + b"e4:name" + bencode_string(b"many files") +
            b"12:piece lengthi" + str(PIECE_LENGTH).encode() + b"e6:pieces" +
            bencode_string(rng.randbytes(20 * pieces)) + b"e")
    with open(path, "wb") as out:
        out.write(b"d8:announce" + bencode_string(b"http://tracker.example/announce") +
                  b"4:info" + info + b"e")


# libtorrent refuses files above 10 MB and 8,000,000 tokens by default; these limits let it read
# everything LoadTorrent reads.
LIMITS = {"max_buffer_size": 20_000_000, "max_pieces": 2_000_000, "max_decode_depth": 100,
          "max_decode_tokens": 20_000_000}


def time_libtorrent(path, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        info = lt.torrent_info(path, LIMITS)
        times.append(time.perf_counter() - start)
        del info
    return statistics.median(times)


# The memory one load adds at its peak, in MiB, each in a fresh process: a process that loaded the
# file before keeps freed memory that the next load takes without growing.
LIBTORRENT_PEAK = """
import sys
import libtorrent as lt
def mib(name):
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) / 1024 for line in status if line.startswith(name))
before = mib("VmRSS:")
with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")
info = lt.torrent_info(sys.argv[1], %r)
print(mib("VmHWM:") - before)
""" % (LIMITS,)


def peak_mib(driver, path):
    ours = subprocess.run([driver, "peak", path], check=True, capture_output=True, text=True)
    theirs = subprocess.run([sys.executable, "-c", LIBTORRENT_PEAK, path], check=True,
                            capture_output=True, text=True)
    return json.loads(ours.stdout)["peakMiB"], float(theirs.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--repeats", type=int, default=15)
    arguments = parser.parse_args()
    driver = os.path.join(arguments.build_dir, "bench", "load_driver")

    with tempfile.TemporaryDirectory() as temp:
        cases = [("995,000 pieces", os.path.join(temp, "pieces.torrent"), write_many_pieces, 995_000),
                 ("200,000 files", os.path.join(temp, "files.torrent"), write_many_files, 200_000)]
        for _, path, write, count in cases:
            write(path, count)
        output = subprocess.run([driver, str(arguments.repeats)] + [c[1] for c in cases],
                                check=True, capture_output=True, text=True).stdout
        ours = [json.loads(line) for line in output.splitlines()]

        print(f"{os.cpu_count()} cores; median of {arguments.repeats} loads, in-process timing")
        print(f"{'torrent':<16}{'size':>12}{'LoadTorrent':>14}{'reused rec.':>14}"
              f"{'libtorrent':>13}{'speed-up':>10}{'peak MiB':>10}{'libtorrent':>12}")
        for (label, path, _, _), result in zip(cases, ours):
            theirs = time_libtorrent(path, arguments.repeats)
            our_peak, their_peak = peak_mib(driver, path)
            print(f"{label:<16}{os.path.getsize(path):>12,}{result['fresh'] * 1000:>11.1f} ms"
                  f"{result['reused'] * 1000:>11.1f} ms{theirs * 1000:>10.1f} ms"
                  f"{theirs / result['fresh']:>9.2f}x{our_peak:>10.1f}"
                  f"{their_peak:>12.1f}")


if __name__ == "__main__":
    main()
