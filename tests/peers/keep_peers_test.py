"""Torrents from libtorrent 2.0 (hybrid, v1-only, v2-only), transmission-create, mktorrent and
hand-made ones load through torrent_dump as libtorrent reads their v1 view, and torrent_dump
--write puts back, byte for byte, the info dictionary and every top-level key that the record has
no field for, with all keys in sorted order."""

import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

from foreign_torrents import describe, make_all, rewrite, top_level_pairs, StrictBencode
from write_peers_test import FIELD_KEYS

BUILD_DIR = None
# ANSI texts are read in the code page of the user's language; "C" names Windows-1252.
ENVIRONMENT = dict(os.environ, LC_ALL="C")


def run_dump(*arguments):
    return subprocess.run([os.path.join(BUILD_DIR, "tools", "torrent_dump"), *arguments],
                          capture_output=True, text=True, check=False, env=ENVIRONMENT)


def torrent_dump(path, *save):
    """The exit code and the record of `path`. With "--write", OUT and any edits, `path` is saved
    first: the exit code is then the save's (with what it said, when it failed), and a save that
    succeeds prints nothing."""
    if save:
        saved = run_dump(path, *save)
        if saved.returncode != 0:
            return saved.returncode, saved.stderr
        assert saved.stdout == "", saved.stdout
    result = run_dump(path)
    return result.returncode, json.loads(result.stdout)


def transmission_reads(path):
    return subprocess.run(["transmission-show", path], capture_output=True,
                          check=False).returncode == 0


def raw_pairs(path):
    with open(path, "rb") as source:
        return top_level_pairs(source.read())


class KeepPeersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(tempfile.TemporaryDirectory())
        cls.torrents = make_all(cls.folder)

    def test_each_loads_as_libtorrent_reads_its_v1_view(self):
        for name, path, kind in self.torrents:
            with self.subTest(name):
                code, record = torrent_dump(path)
                if kind == "v2":
                    self.assertEqual((code, record["result"], record["error"]), (1, 0, 6))
                    continue
                self.assertEqual(code, 0, record)
                theirs = describe(path)
                self.assertEqual(record["infoHash"], theirs["v1"])
                self.assertEqual(record["info"]["pieceLength"], theirs["piece_length"])
                self.assertEqual(len(record["info"]["pieces"]), theirs["num_pieces"])
                if record["multiFile"]:
                    ours = [[os.path.join(record["info"]["name"], *entry["path"]), entry["length"]]
                            for entry in record["info"]["files"]]
                else:
                    ours = [[entry["path"][0], entry["length"]]
                            for entry in record["info"]["files"]]
                if name == "ansi":
                    # libtorrent reads every text as UTF-8, whatever "encoding" says.
                    ours = [[theirs["files"][0][0], ours[0][1]]]
                self.assertEqual(ours, theirs["files"])
                self.assertEqual(record["info"]["totalLength"],
                                 sum(size for _, size in theirs["files"]))

    def test_written_back_with_the_info_and_the_keys_without_a_field_as_they_were(self):
        for name, path, kind in self.torrents:
            if kind == "v2" or name == "ansi":
                continue
            with self.subTest(name):
                written = path + ".written"
                code, record = torrent_dump(path, "--write", written)
                self.assertEqual(code, 0, record)
                before, after = dict(raw_pairs(path)), raw_pairs(written)
                keys = [key for key, _ in after]
                self.assertEqual(keys, sorted(set(keys)))
                self.assertEqual(dict(after)[b"info"], before[b"info"])
                kept = {key: value for key, value in before.items() if key not in FIELD_KEYS}
                self.assertEqual({key: value for key, value in after if key in kept}, kept)
                old, new = describe(path), describe(written)
                self.assertEqual((new["v1"], new["v2"]), (old["v1"], old["v2"]))
                self.assertEqual(new["files"], old["files"])
                self.assertEqual(transmission_reads(written), transmission_reads(path))
                code, reloaded = torrent_dump(written)
                self.assertEqual(code, 0, reloaded)
                self.assertEqual(reloaded["infoHash"], record["infoHash"])

    def test_texts_of_another_encoding_are_rebuilt_in_utf8(self):
        path = dict((name, path) for name, path, _ in self.torrents)["ansi"]
        written = path + ".written"
        code, record = torrent_dump(path, "--write", written)
        self.assertEqual(code, 0, record)
        self.assertEqual(record["info"]["files"][0]["path"], ["Café.bin"])
        after = dict(raw_pairs(written))
        self.assertEqual(after[b"encoding"], b"5:UTF-8")
        self.assertEqual(StrictBencode(after[b"info"]).pairs()[1], (b"name", b"9:Caf\xc3\xa9.bin"))
        old, new = describe(path), describe(written)
        self.assertNotEqual(new["v1"], old["v1"])
        self.assertEqual(new["files"], [["Café.bin", old["files"][0][1]]])
        self.assertEqual(lt.torrent_info(written).num_pieces(), old["num_pieces"])


    def torrent(self, name):
        return dict((made, path) for made, path, _ in self.torrents)[name]

    def write_torrent(self, name, data):
        path = os.path.join(self.folder, name + ".torrent")
        with open(path, "wb") as target:
            target.write(data)
        return path

    def assert_saved_as_libtorrent_read_it(self, path):
        """Saved without edits, the file keeps its info dictionary byte for byte: libtorrent
        reads the same torrent (hash, private flag, files) and accepts it."""
        written = path + ".written"
        code, record = torrent_dump(path, "--write", written)
        self.assertEqual(code, 0, record)
        self.assertEqual(dict(raw_pairs(written))[b"info"], dict(raw_pairs(path))[b"info"])
        old, new = describe(path), describe(written)
        for key in ("v1", "v2", "private", "name", "files", "pad_files", "num_pieces"):
            self.assertEqual(new[key], old[key], key)
        code, reloaded = torrent_dump(written)
        self.assertEqual(code, 0, reloaded)
        self.assertEqual(reloaded["infoHash"], new["v1"])
        return written

    def test_keys_read_from_outside_the_info_leave_it_as_it_stands(self):
        # The lenient reading applies "private" and "length" wherever they stand; the save once
        # rebuilt the info from what it read (private where libtorrent says public; a file with an
        # empty path, which libtorrent refuses).
        single = self.write_torrent(
            "private-outside",
            b"d4:infod6:lengthi20000e4:name1:c12:piece lengthi16384e6:pieces40:" + bytes(range(40))
            + b"e1:xd7:privatei1eee")
        self.assertFalse(describe(single)["private"])
        self.assertEqual(torrent_dump(single)[1]["isPrivate"], 1)
        self.assert_saved_as_libtorrent_read_it(single)
        folder = os.path.join(self.folder, "length-outside.torrent")
        rewrite(self.torrent("lt-v1-folder"), folder, top=[(b"a", {b"length": 1})])
        self.assert_saved_as_libtorrent_read_it(folder)

    def test_an_info_in_another_order_or_spelling_goes_back_as_it_stands(self):
        with open(self.torrent("lt-v1-folder"), "rb") as source:
            data = source.read()
        pairs = top_level_pairs(data)
        info = StrictBencode(dict(pairs)[b"info"]).pairs()
        # "files" opens the info for the lenient reading; the rest is turned round, and the
        # piece length gets leading zeros. libtorrent reads a v1 dictionary so (a v2 one only in
        # the strict form).
        rest = [pair for pair in info if pair[0] != b"files"][::-1]
        encoded = b"d" + b"".join(
            lt.bencode(key) + (b"i00" + value[1:] if key == b"piece length" else value)
            for key, value in info[:1] + rest) + b"e"
        path = self.write_torrent("out-of-order", b"d" + b"".join(
            lt.bencode(key) + (encoded if key == b"info" else value)
            for key, value in pairs) + b"e")
        self.assertEqual(describe(path)["v1"], hashlib.sha1(encoded).hexdigest())
        self.assert_saved_as_libtorrent_read_it(path)

    def test_a_rebuilt_info_keeps_the_keys_without_a_field(self):
        with open(self.torrent("ansi"), "rb") as source:
            ansi = lt.bdecode(source.read())
        ansi[b"url-list"] = [b"http://seed.example/files/"]
        ansi[b"info"][b"source"] = b"PRIVATE-TRACKER"
        path = self.write_torrent("ansi-with-seeds", lt.bencode(ansi))
        written = path + ".written"
        code, record = torrent_dump(path, "--write", written)
        self.assertEqual(code, 0, record)
        before, after = dict(raw_pairs(path)), dict(raw_pairs(written))
        self.assertEqual(after[b"url-list"], before[b"url-list"])
        self.assertIn((b"source", b"15:PRIVATE-TRACKER"), StrictBencode(after[b"info"]).pairs())
        self.assertEqual(describe(written)["files"], [["Café.bin", describe(path)["files"][0][1]]])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    unittest.main(argv=[sys.argv[0]] + rest)
