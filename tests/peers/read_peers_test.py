"""Torrents made by mktorrent, transmission-create and libtorrent load through torrent_dump with
the info hash, files, piece length and piece count that libtorrent reports for them."""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

BUILD_DIR = None


def dump(path):
    result = subprocess.run([os.path.join(BUILD_DIR, "tools", "torrent_dump"), path],
                            capture_output=True, text=True, check=False)
    return result.returncode, json.loads(result.stdout)


def make_content(root):
    rng = random.Random(7)
    single = os.path.join(root, "single.bin")
    with open(single, "wb") as out:
        out.write(rng.randbytes(300_001))
    folder = os.path.join(root, "Папка")
    for relative, size in [("a.txt", 40_000), ("sub/b.bin", 70_000), ("sub/deeper/c", 1),
                           ("Файл.dat", 123_457), ("empty", 0)]:
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(rng.randbytes(size))
    return single, folder


def make_with_mktorrent(content, out, trackers, comment, private):
    command = ["mktorrent", "-l", "15", "-o", out]
    for tier in trackers:
        command += ["-a", ",".join(tier)]
    if comment:
        command += ["-c", comment]
    if private:
        command.append("-p")
    subprocess.run(command + [content], check=True, capture_output=True)


def make_with_transmission(content, out, trackers, comment, private):
    command = ["transmission-create", "-s", "32", "-o", out]
    for tier in trackers:
        for url in tier:
            command += ["-t", url]
    if comment:
        command += ["-c", comment]
    if private:
        command.append("-p")
    subprocess.run(command + [content], check=True, capture_output=True)


def make_with_libtorrent(content, out, trackers, comment, private):
    storage = lt.file_storage()
    lt.add_files(storage, content)
    creator = lt.create_torrent(storage, 16384, flags=lt.create_torrent.v1_only)
    for tier_index, tier in enumerate(trackers):
        for url in tier:
            creator.add_tracker(url, tier_index)
    if comment:
        creator.set_comment(comment)
    creator.set_priv(private)
    lt.set_piece_hashes(creator, os.path.dirname(content))
    with open(out, "wb") as target:
        target.write(lt.bencode(creator.generate()))


MAKERS = {
    "mktorrent": make_with_mktorrent,
    "transmission-create": make_with_transmission,
    "libtorrent": make_with_libtorrent,
}

SETTINGS = [
    {"trackers": [["http://one.example/announce"]], "comment": "", "private": False},
    {"trackers": [["http://one.example/announce", "udp://two.example:80"],
                  ["http://three.example/a"]],
     "comment": "Комментарий, a comment", "private": True},
]


class ReadPeersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.single, cls.folder = make_content(cls.temp.name)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def check_against_libtorrent(self, path):
        code, record = dump(path)
        self.assertEqual(code, 0, record)
        self.assertEqual(record["result"], 1)
        info = lt.torrent_info(path)
        self.assertEqual(record["infoHash"], str(info.info_hash()))
        self.assertEqual(record["info"]["pieceLength"], info.piece_length())
        self.assertEqual(len(record["info"]["pieces"]), info.num_pieces())
        self.assertEqual(record["info"]["totalLength"], info.total_size())
        storage = info.files()
        theirs = [(storage.file_path(i), storage.file_size(i)) for i in range(storage.num_files())]
        if record["multiFile"]:
            ours = [(os.path.join(record["info"]["name"], *f["path"]), f["length"])
                    for f in record["info"]["files"]]
        else:
            ours = [(f["path"][0], f["length"]) for f in record["info"]["files"]]
        self.assertEqual(ours, theirs)
        self.assertEqual(record["comment"], info.comment())
        self.assertEqual(record["isPrivate"], 1 if info.priv() else 0)
        # libtorrent shuffles the trackers of a tier, so the order is taken from the file itself:
        # the tiers run together, the main tracker first unless the list already holds it.
        with open(path, "rb") as source:
            raw = lt.bdecode(source.read())
        expected = [url.decode() for tier in raw.get(b"announce-list", []) for url in tier]
        announce = raw.get(b"announce", b"").decode()
        if announce and announce not in expected:
            expected.insert(0, announce)
        self.assertEqual(record["announceList"], expected)
        self.assertEqual(sorted(record["announceList"]), sorted(t.url for t in info.trackers()))
        return record

    def test_every_maker_single_file_and_folder(self):
        for maker_name, make in MAKERS.items():
            for content in (self.single, self.folder):
                for index, settings in enumerate(SETTINGS):
                    with self.subTest(maker=maker_name, content=os.path.basename(content),
                                      settings=index):
                        out = os.path.join(self.temp.name, f"{maker_name}-{index}-"
                                           f"{os.path.basename(content)}.torrent")
                        make(content, out, **settings)
                        record = self.check_against_libtorrent(out)
                        self.assertEqual(record["multiFile"], int(content == self.folder))
                        self.assertEqual(record["announce"], settings["trackers"][0][0])

    def test_a_failed_load_prints_the_record_and_exits_with_1(self):
        broken = os.path.join(self.temp.name, "broken.torrent")
        with open(broken, "wb") as out:
            out.write(b"d7:comment2:hie\n")
        for path, error in [(broken, 6), (os.path.join(self.temp.name, "missing"), 4)]:
            with self.subTest(error=error):
                code, record = dump(path)
                self.assertEqual(code, 1)
                self.assertEqual((record["result"], record["error"], record["errorFile"]),
                                 (0, error, path))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    unittest.main(argv=[sys.argv[0]] + rest)
