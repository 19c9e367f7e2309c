"""Saving a loaded .torrent file back over itself, as the editor does: write_driver (LoadTorrent,
then WriteTorrent, which writes a new file beside the target, syncs it and renames it over the
target) against transmission-edit (which loads the file, adds a tracker and saves it), both as
whole processes on fresh copies of the same files in the same run. WriteTorrent alone is also
timed in-process.

usage: /usr/bin/python3 bench/write_benchmark.py --build-dir build/release [--repeats N]
       [--folder DIR]   (where the files live; on a memory file system syncs cost nothing)
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

from load_benchmark import write_many_files, write_many_pieces


def time_process(command, source, target, repeats):
    times = []
    for _ in range(repeats):
        shutil.copyfile(source, target)
        start = time.perf_counter()
        subprocess.run(command + [target], check=True, capture_output=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build/release")
    parser.add_argument("--repeats", type=int, default=11)
    parser.add_argument("--folder", default=None)
    arguments = parser.parse_args()
    driver = os.path.join(arguments.build_dir, "bench", "write_driver")

    with tempfile.TemporaryDirectory(dir=arguments.folder) as temp:
        cases = [("995,000 pieces", os.path.join(temp, "pieces.torrent"), write_many_pieces, 995_000),
                 ("200,000 files", os.path.join(temp, "files.torrent"), write_many_files, 200_000)]
        for _, path, write, count in cases:
            write(path, count)
        target = os.path.join(temp, "saved.torrent")

        print(f"{os.cpu_count()} cores; files in {arguments.folder or tempfile.gettempdir()}; "
              f"median of {arguments.repeats} saves")
        print(f"{'torrent':<16}{'size':>12}{'our save':>12}{'transmission-edit':>19}{'ratio':>8}"
              f"{'WriteTorrent':>14}")
        for label, path, _, _ in cases:
            ours = time_process([driver, "1"], path, target, arguments.repeats)
            theirs = time_process(["transmission-edit", "-a", "http://added.example/announce"],
                                  path, target, arguments.repeats)
            shutil.copyfile(path, target)
            inside = json.loads(subprocess.run([driver, str(arguments.repeats), target],
                                               check=True, capture_output=True, text=True).stdout)
            print(f"{label:<16}{os.path.getsize(path):>12,}{ours * 1000:>9.1f} ms"
                  f"{theirs * 1000:>16.1f} ms{ours / theirs:>8.2f}{inside['write'] * 1000:>11.1f} ms")


if __name__ == "__main__":
    main()
