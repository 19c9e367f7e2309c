"""Saving a loaded .torrent file back over itself, as the editor does: write_driver (LoadTorrent,
then WriteTorrent, which writes a new file beside the target, syncs it and renames it over the
target) against transmission-edit (which loads the file, adds a tracker and saves it), both as
whole processes on fresh copies of the same files in the same run. WriteTorrent alone is also
timed in-process. Each torrent comes in two shapes: as made (the save keeps its info dictionary as
bytes) and with its name in an ANSI code page under "encoding" "ansi" (the save rebuilds the info
dictionary in UTF-8 from the fields).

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


def write_ansi_variant(source, target):
    """`source` with its name in Windows-1252 and "encoding" "ansi" before its info."""
    with open(source, "rb") as made:
        data = made.read()
    name_at = data.index(b"4:name") + len(b"4:name")
    colon = data.index(b":", name_at)
    length = int(data[name_at:colon])
    name = data[colon + 1:colon + 1 + length]
    ansi_name = name + b"-caf\xe9"
    data = (data[:name_at] + str(len(ansi_name)).encode() + b":" + ansi_name +
            data[colon + 1 + length:])
    info_at = data.index(b"4:info")
    with open(target, "wb") as out:
        out.write(data[:info_at] + b"8:encoding4:ansi" + data[info_at:])


def time_process(command, source, target, repeats, environment=None):
    times = []
    for _ in range(repeats):
        shutil.copyfile(source, target)
        start = time.perf_counter()
        subprocess.run(command + [target], check=True, capture_output=True, env=environment)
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
        for label, path, write, count in list(cases):
            ansi = path.replace(".torrent", "-ansi.torrent")
            write_ansi_variant(path, ansi)
            cases.append((label + ", rebuilt", ansi, write, count))
        target = os.path.join(temp, "saved.torrent")
        # ANSI texts are read in the code page of the user's language; "C" names Windows-1252.
        environment = dict(os.environ, LC_ALL="C")

        print(f"{os.cpu_count()} cores; files in {arguments.folder or tempfile.gettempdir()}; "
              f"median of {arguments.repeats} saves")
        print(f"{'torrent':<25}{'size':>12}{'our save':>12}{'transmission-edit':>19}{'ratio':>8}"
              f"{'WriteTorrent':>14}")
        for label, path, _, _ in cases:
            ours = time_process([driver, "1"], path, target, arguments.repeats, environment)
            theirs = time_process(["transmission-edit", "-a", "http://added.example/announce"],
                                  path, target, arguments.repeats)
            shutil.copyfile(path, target)
            inside = json.loads(subprocess.run([driver, str(arguments.repeats), target],
                                               check=True, capture_output=True, text=True,
                                               env=environment).stdout)
            print(f"{label:<25}{os.path.getsize(path):>12,}{ours * 1000:>9.1f} ms"
                  f"{theirs * 1000:>16.1f} ms{ours / theirs:>8.2f}{inside['write'] * 1000:>11.1f} ms")


if __name__ == "__main__":
    main()
