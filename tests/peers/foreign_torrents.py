"""Torrents as other programs make them, and what libtorrent and a strict parser of our own see in
them. Run as a script for the C++ tests:
    foreign_torrents.py make FOLDER   makes the torrents, prints [{"name", "path", "kind"}, ...]
    foreign_torrents.py describe FILE prints what describe() gives, as JSON
kind is "hybrid", "v1", "v2" or "handmade"."""

import json
import os
import subprocess
import sys

import libtorrent as lt

from read_peers_test import make_content


class StrictBencode:
    """A parser of bencode as BEP 3 writes it, which keeps the raw bytes of every value and the
    order of the keys as they stand in the file (lt.bdecode gives neither)."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def value(self):
        start = self.at
        kind = self.data[self.at:self.at + 1]
        if kind == b"i":
            end = self.data.index(b"e", self.at)
            int(self.data[self.at + 1:end])
            self.at = end + 1
        elif kind in (b"l", b"d"):
            self.at += 1
            while self.data[self.at:self.at + 1] != b"e":
                if kind == b"d":
                    self.string()
                self.value()
            self.at += 1
        else:
            self.string()
        return self.data[start:self.at]

    def string(self):
        colon = self.data.index(b":", self.at)
        length = int(self.data[self.at:colon])
        self.at = colon + 1 + length
        return self.data[colon + 1:self.at]

    def pairs(self):
        """The (key, raw value) pairs of the dictionary at the position, in file order."""
        assert self.data[self.at:self.at + 1] == b"d", "not a dictionary"
        self.at += 1
        found = []
        while self.data[self.at:self.at + 1] != b"e":
            key = self.string()
            found.append((key, self.value()))
        self.at += 1
        return found


def top_level_pairs(data):
    parser = StrictBencode(data)
    pairs = parser.pairs()
    assert parser.at == len(data), "bytes after the top-level dictionary"
    return pairs


def describe(path):
    """What libtorrent reads from the file, with the raw bytes of its keys in file order."""
    with open(path, "rb") as source:
        data = source.read()
    pairs = top_level_pairs(data)
    raw = dict(pairs)
    # From the file's own bytes: a decoded and encoded again dictionary would have its keys sorted,
    # and so another info hash where they were not.
    info = lt.torrent_info(path)
    hashes = info.info_hashes()
    files = info.files()
    return {
        "keys": [key.decode("latin-1") for key, _ in pairs],
        "values": {key.decode("latin-1"): value.hex() for key, value in pairs},
        "info_keys": [key.decode("latin-1") for key, _ in StrictBencode(raw[b"info"]).pairs()],
        "v1": str(hashes.v1) if hashes.has_v1() else "",
        "v2": str(hashes.v2) if hashes.has_v2() else "",
        "name": info.name(),
        "private": info.priv(),
        "comment": info.comment(),
        "trackers": sorted(tracker.url for tracker in info.trackers()),
        "piece_length": info.piece_length(),
        "num_pieces": info.num_pieces(),
        "files": [[files.file_path(i), files.file_size(i)] for i in range(files.num_files())],
        "pad_files": [i for i in range(files.num_files())
                      if files.file_flags(i) & lt.file_storage.flag_pad_file],
    }


def with_libtorrent(content, out, flags=0):
    storage = lt.file_storage()
    lt.add_files(storage, content)
    creator = lt.create_torrent(storage, 16384, flags=flags)
    creator.add_tracker("http://tracker.example/announce", 0)
    creator.set_comment("made by libtorrent")
    lt.set_piece_hashes(creator, os.path.dirname(content))
    with open(out, "wb") as target:
        target.write(lt.bencode(creator.generate()))


def with_transmission(content, out):
    subprocess.run(["transmission-create", "-s", "16", "-t", "http://tracker.example/announce",
                    "-c", "made by transmission", "-o", out, content],
                   check=True, capture_output=True)


def with_mktorrent(content, out):
    subprocess.run(["mktorrent", "-l", "15", "-a", "http://tracker.example/announce",
                    "-c", "made by mktorrent", "-o", out, content],
                   check=True, capture_output=True)


def rewrite(base, out, top=(), info=(), order=None):
    """`base` with the pairs `top` added at the top level and `info` in the info dictionary;
    `order` lists the top-level keys in the order they are to stand (default: sorted)."""
    with open(base, "rb") as source:
        pairs = lt.bdecode(source.read())
    pairs[b"info"].update(dict(info))
    pairs.update(dict(top))
    encoded = b"d"
    for key in order if order is not None else sorted(pairs):
        encoded += lt.bencode(key) + lt.bencode(pairs[key])
    with open(out, "wb") as target:
        target.write(encoded + b"e")


def make_all(root):
    """Every torrent of the peer checks, as (name, path, kind)."""
    single, folder = make_content(root)
    made = []

    def path(name):
        return os.path.join(root, name + ".torrent")

    for name, content, flags, kind in [
            ("lt-hybrid-single", single, 0, "hybrid"),
            ("lt-hybrid-folder", folder, 0, "hybrid"),
            ("lt-v1-folder", folder, lt.create_torrent.v1_only, "v1"),
            ("lt-v2-folder", folder, lt.create_torrent.v2_only, "v2")]:
        with_libtorrent(content, path(name), flags)
        made.append((name, path(name), kind))
    with_transmission(folder, path("transmission-folder"))
    made.append(("transmission-folder", path("transmission-folder"), "v1"))
    with_mktorrent(single, path("mktorrent-single"))
    made.append(("mktorrent-single", path("mktorrent-single"), "v1"))

    base = path("lt-v1-folder")
    rewrite(base, path("source"), info=[(b"source", b"PRIVATE-TRACKER"), (b"private", 1)])
    made.append(("source", path("source"), "handmade"))
    rewrite(base, path("private-zero"), info=[(b"private", 0)])
    made.append(("private-zero", path("private-zero"), "handmade"))
    # Unsorted on purpose: the save puts the kept keys into their sorted places.
    rewrite(base, path("web-seeds-and-nodes"),
            top=[(b"url-list", [b"http://seed.example/files/"]),
                 (b"nodes", [[b"router.example", 6881], [b"10.0.0.1", 6882]]),
                 (b"httpseeds", [b"http://old-seed.example/"])],
            order=[b"url-list", b"announce", b"comment", b"nodes", b"creation date", b"info",
                   b"httpseeds"])
    made.append(("web-seeds-and-nodes", path("web-seeds-and-nodes"), "handmade"))
    # A name in Windows-1252 under "encoding" "ansi" (what LC_ALL=C reads as ANSI).
    with open(path("mktorrent-single"), "rb") as source:
        ansi = lt.bdecode(source.read())
    ansi[b"encoding"] = b"ansi"
    ansi[b"info"][b"name"] = b"Caf\xe9.bin"
    with open(path("ansi"), "wb") as target:
        target.write(lt.bencode(ansi))
    made.append(("ansi", path("ansi"), "handmade"))
    return made


if __name__ == "__main__":
    if sys.argv[1] == "make":
        print(json.dumps([{"name": name, "path": path, "kind": kind}
                          for name, path, kind in make_all(sys.argv[2])]))
    else:
        print(json.dumps(describe(sys.argv[2])))
