"""Torrents made by mktorrent, transmission-create and libtorrent are loaded and written back with
torrent_dump --write; every written file holds exactly the bytes of the writer's layout, with the
info dictionary as it was, and is accepted by libtorrent and by transmission-show with the same
info hash, files, pieces and trackers."""

import argparse
import hashlib
import itertools
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

from read_peers_test import MAKERS, SETTINGS, make_content

BUILD_DIR = None


def run_dump(*arguments):
    return subprocess.run([os.path.join(BUILD_DIR, "tools", "torrent_dump"), *arguments],
                          capture_output=True, text=True, check=False)


def torrent_dump(path):
    """The exit code and the record that torrent_dump prints for `path`."""
    result = run_dump(path)
    return result.returncode, json.loads(result.stdout)


def torrent_save(original, written, *edits):
    """torrent_dump --write: the exit code, and what it printed (nothing when it saved)."""
    result = run_dump(original, "--write", written, *edits)
    return result.returncode, result.stdout + result.stderr


# Keys that the writer writes from the record's fields, or leaves out in favour of them.
FIELD_KEYS = {b"announce", b"announce-list", b"comment", b"comment.utf-8", b"created by",
              b"created by.utf-8", b"creation date", b"encoding", b"files", b"info", b"length",
              b"name", b"path", b"piece length", b"pieces", b"private", b"publisher",
              b"publisher.utf-8", b"publisher-url", b"publisher-url.utf-8"}


def expected_layout(original):
    """The file the writer makes of `original` when nothing was edited, built independently: the
    info dictionary as it was, every other key without a field as it was, every tracker in one
    tier with the main one first, empty texts left out of the list, and bencode's sorted key
    order (which lt.bencode applies)."""
    with open(original, "rb") as source:
        raw = lt.bdecode(source.read())
    trackers = [url for tier in raw.get(b"announce-list", []) for url in tier if url]
    announce = raw.get(b"announce", b"")
    if announce and announce not in trackers:
        trackers.insert(0, announce)
    layout = {key: value for key, value in raw.items() if key.lower() not in FIELD_KEYS}
    layout.update({b"creation date": raw.get(b"creation date", 0), b"encoding": b"UTF-8",
                   b"info": raw[b"info"]})
    for key in (b"announce", b"comment", b"created by", b"publisher", b"publisher-url"):
        if raw.get(key):
            layout[key] = raw[key]
    if trackers:
        layout[b"announce-list"] = [trackers]
    return lt.bencode(layout)


def transmission_show(path):
    result = subprocess.run(["transmission-show", "--unsorted", path], capture_output=True,
                            text=True, check=False)
    return result.returncode, result.stdout + result.stderr


class WritePeersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder_path = cls.enterClassContext(tempfile.TemporaryDirectory())
        cls.single, cls.folder = make_content(cls.folder_path)

    def check_written(self, original, written):
        with open(written, "rb") as result:
            written_bytes = result.read()
        self.assertEqual(written_bytes, expected_layout(original))

        before = lt.torrent_info(original)
        after = lt.torrent_info(written)
        # The info dictionary is written back as it was (transmission-create's "private" 0
        # included), so the info hash stays.
        written_info = lt.bencode(lt.bdecode(written_bytes)[b"info"])
        self.assertEqual(str(after.info_hash()), hashlib.sha1(written_info).hexdigest())
        self.assertEqual(after.info_hash(), before.info_hash())
        self.assertEqual(after.num_pieces(), before.num_pieces())
        self.assertEqual(after.piece_length(), before.piece_length())
        self.assertEqual([after.hash_for_piece(i) for i in range(after.num_pieces())],
                         [before.hash_for_piece(i) for i in range(before.num_pieces())])
        files = lambda info: [(info.files().file_path(i), info.files().file_size(i))
                              for i in range(info.files().num_files())]
        self.assertEqual(files(after), files(before))
        self.assertEqual(after.priv(), before.priv())
        self.assertEqual(after.comment(), before.comment())
        self.assertEqual(sorted(t.url for t in after.trackers()),
                         sorted(t.url for t in before.trackers()))
        self.assertEqual({t.tier for t in after.trackers()}, {0})

        code, shown = transmission_show(written)
        self.assertEqual(code, 0, shown)
        self.assertIn(f"Hash: {after.info_hash()}", shown)
        self.assertIn(f"Piece Count: {after.num_pieces()}", shown)
        self.assertIn("Private torrent" if after.priv() else "Public torrent", shown)
        listed = re.findall(r"^  (.+) \([^()]*\)$", shown.split("\nFILES\n", 1)[1], re.M)
        self.assertEqual(listed, [path for path, _ in files(before)])

    def test_every_maker_written_back(self):
        for (maker_name, make), content, (index, settings) in itertools.product(
                MAKERS.items(), (self.single, self.folder), enumerate(SETTINGS)):
            with self.subTest(maker=maker_name, content=os.path.basename(content), settings=index):
                stem = os.path.join(self.folder_path,
                                    f"{maker_name}-{index}-{os.path.basename(content)}")
                original, written = stem + ".torrent", stem + ".written.torrent"
                make(content, original, **settings)
                code, record = torrent_dump(original)
                self.assertEqual(code, 0, record)
                self.assertEqual(torrent_save(original, written), (0, ""))
                self.check_written(original, written)
                code, reloaded = torrent_dump(written)
                self.assertEqual(code, 0, reloaded)
                self.assertEqual(reloaded["infoHash"], str(lt.torrent_info(written).info_hash()))
                for key in ("announceList", "comment", "isPrivate", "info"):
                    self.assertEqual(reloaded[key], record[key], key)

    def test_written_over_the_original_in_place_of_it(self):
        original = os.path.join(self.folder_path, "saved.torrent")
        MAKERS["mktorrent"](self.folder, original, **SETTINGS[1])
        expected = expected_layout(original)
        os.chmod(original, 0o640)
        self.assertEqual(torrent_save(original, original), (0, ""))
        with open(original, "rb") as result:
            self.assertEqual(result.read(), expected)
        self.assertEqual(os.stat(original).st_mode & 0o777, 0o640)
        self.assertEqual([name for name in os.listdir(self.folder_path) if name.startswith(".")], [])

    def test_edits_from_the_command_line(self):
        original = os.path.join(self.folder_path, "to-edit.torrent")
        MAKERS["mktorrent"](self.folder, original, **SETTINGS[0])
        before = lt.torrent_info(original)
        for edits, changed in [
                (["--comment", "Новый комментарий"], {"comment": "Новый комментарий"}),
                (["--comment", ""], {"comment": ""}),
                (["--private", "1"], {"private": True}),
                (["--name", "другая папка"], {"name": "другая папка"}),
                (["--private", "0", "--comment", "c", "--name", "n"],
                 {"comment": "c", "name": "n"}),
                (["--private", "1", "--name", "n"], {"private": True, "name": "n"})]:
            with self.subTest(edits=edits):
                written = os.path.join(self.folder_path, "edited.torrent")
                self.assertEqual(torrent_save(original, written, *edits), (0, ""))
                after = lt.torrent_info(written)
                seen = lambda info: {"comment": info.comment(), "private": info.priv(),
                                     "name": info.name()}
                self.assertEqual(seen(after), dict(seen(before), **changed))
                self.assertEqual(after.info_hash() == before.info_hash(),
                                 not changed.keys() & {"private", "name"})
                self.assertEqual(after.num_pieces(), before.num_pieces())

    def test_exit_codes_of_the_command_line(self):
        single = os.path.join(self.folder_path, "single.torrent")
        MAKERS["mktorrent"](self.single, single, **SETTINGS[1])
        out = os.path.join(self.folder_path, "out.torrent")
        missing = os.path.join(self.folder_path, "missing.torrent")
        for arguments, code in [
                ([], 64), ([single, "--comment", "c"], 64), ([single, "--write"], 64),
                ([single, "--write", out, "--private", "2"], 64),
                ([single, "--write", out, "--write", out], 64),
                ([single, "--write", out, "--colour", "red"], 64),
                ([missing, "--write", out], 1),
                ([single, "--write", os.path.join(missing, "out.torrent")], 2),
                # The window does not let the name of a single-file torrent be edited.
                ([single, "--write", out, "--name", "other"], 2)]:
            with self.subTest(arguments=arguments):
                result = run_dump(*arguments)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertNotEqual(result.stderr, "")
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    unittest.main(argv=[sys.argv[0]] + rest)
