"""Real peers read what torrent_make writes: mktorrent's pieces, libtorrent, transmission-show."""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

from peer_content import assert_libtorrent_seeds, patterned, write

BUILD_DIR = None
CREATED_BY = None


def torrent_make(*args):
    tool = os.path.join(BUILD_DIR, "tools", "torrent_make")
    return subprocess.run([tool, *args], capture_output=True, text=True)


def decode(path):
    with open(path, "rb") as stream:
        return lt.bdecode(stream.read())


class PeerCase(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="seedcraft-peers-")
        self.root = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def make(self, content, *options):
        out = os.path.join(self.root, os.path.basename(content.rstrip("/")) + ".torrent")
        result = torrent_make(*options, content, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        return out

    def assert_transmission_reads(self, torrent, names):
        shown = subprocess.run(["transmission-show", torrent], capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        for name in names:
            self.assertIn(name, shown.stdout)


class SingleFile(PeerCase):
    def test_pieces_equal_mktorrents(self):
        cases = [(1, 15), (32768, 15), (32769, 15), (1048576 + 7, 16), (3 * 1048576, 20),
                 (5000000, 22)]
        for size, log2 in cases:
            with self.subTest(size=size, piece_length=1 << log2):
                content = os.path.join(self.root, "data-%d.bin" % size)
                write(content, patterned(size, size))
                ours = self.make(content, "--piece-length", str(1 << log2))
                theirs = os.path.join(self.root, "mktorrent.torrent")
                if os.path.exists(theirs):
                    os.remove(theirs)
                subprocess.run(["mktorrent", "-l", str(log2), "-a", "http://t/", "-o", theirs,
                                content], check=True, capture_output=True)
                self.assertEqual(decode(ours)[b"info"][b"pieces"],
                                 decode(theirs)[b"info"][b"pieces"])

    def test_peers_read_and_seed_it(self):
        content = os.path.join(self.root, "movie.mkv")
        write(content, patterned(200000, 1))
        torrent = self.make(content, "--tracker", "http://tracker.example/announce",
                            "--tracker", "udp://other.example:80", "--comment", "a comment")
        info = lt.torrent_info(torrent)
        self.assertEqual(info.name(), "movie.mkv")
        self.assertEqual(info.total_size(), 200000)
        self.assertEqual(info.piece_length(), 65536)
        self.assertEqual(info.num_pieces(), 4)
        trackers = [b"http://tracker.example/announce", b"udp://other.example:80"]
        raw = decode(torrent)
        self.assertEqual(raw[b"announce"], trackers[0])
        self.assertEqual(raw[b"announce-list"], [trackers])
        # libtorrent shuffles the trackers of one tier.
        self.assertEqual(sorted(t.url.encode() for t in info.trackers()), trackers)
        self.assertEqual(info.comment(), "a comment")
        self.assertEqual(info.creator(), CREATED_BY)
        assert_libtorrent_seeds(self, torrent, self.root)
        self.assert_transmission_reads(torrent, ["movie.mkv", CREATED_BY])

    def test_sparse_file_beyond_4_gib(self):
        size = 4 * 1024 ** 3 + 12345
        content = os.path.join(self.root, "sparse.img")
        with open(content, "wb") as stream:
            stream.truncate(size)
        torrent = self.make(content)
        info = decode(torrent)[b"info"]
        piece_length = 4 * 1024 ** 2
        self.assertEqual(info[b"length"], size)
        self.assertEqual(info[b"piece length"], piece_length)
        pieces = info[b"pieces"]
        self.assertEqual(len(pieces), 20 * 1025)
        full = hashlib.sha1(bytes(piece_length)).digest()
        self.assertEqual(pieces[:-20], full * 1024)
        self.assertEqual(pieces[-20:], hashlib.sha1(bytes(12345)).digest())
        self.assertEqual(lt.torrent_info(torrent).total_size(), size)
        self.assert_transmission_reads(torrent, ["sparse.img", "Piece Count: 1025"])


class Folder(PeerCase):
    def check_folder(self, files, name, private=False):
        folder = os.path.join(self.root, name)
        for relative, data in files.items():
            write(os.path.join(folder, relative), data)
        options = ["--folder", "--piece-length", "16384"] + (["--private"] if private else [])
        torrent = self.make(folder, *options)
        info = lt.torrent_info(torrent)
        self.assertEqual(info.name(), name)
        self.assertEqual(info.priv(), private)
        storage = info.files()
        listed = {storage.file_path(i): storage.file_size(i) for i in range(storage.num_files())}
        self.assertEqual(listed, {os.path.join(name, r): len(d) for r, d in files.items()})
        assert_libtorrent_seeds(self, torrent, self.root)
        self.assert_transmission_reads(torrent, [name] + [os.path.basename(r) for r in files])

    def test_nested_folder_with_empty_files_and_a_file_spanning_pieces(self):
        self.check_folder({
            "empty-first": b"",
            "a/b/c/deep.txt": b"deep",
            "a/zero": b"",
            "a/spans.bin": patterned(50000, 2),
            "tail.txt": patterned(777, 3),
            "z/empty-last": b"",
        }, "Nested", private=True)

    def test_cyrillic_names(self):
        self.check_folder({
            "Папка/Файл один.txt": patterned(20000, 4),
            "Ёлка.bin": patterned(30001, 5),
            "ящик/пусто": b"",
        }, "Раздача")

    def test_an_output_saved_inside_the_folder_is_left_out(self):
        # mktorrent, given the same folder without the output, makes the same info dictionary.
        data = patterned(50000, 7)
        for existing in (False, True):
            with self.subTest(existing=existing):
                parent = os.path.join(self.root, "inside-%d" % existing)
                folder = os.path.join(parent, "Share")
                write(os.path.join(folder, "data.bin"), data)
                out = os.path.join(folder, "Share.torrent")
                if existing:
                    # An earlier torrent, which is all the job replaces inside the folder.
                    write(out, b"d4:infod6:lengthi1e4:name3:old12:piece lengthi16384e"
                               b"6:pieces20:" + b"p" * 20 + b"ee")
                result = torrent_make("--folder", "--piece-length", "32768", folder, out)
                self.assertEqual(result.returncode, 0, result.stderr)
                info = lt.torrent_info(out)
                storage = info.files()
                self.assertEqual([storage.file_path(i) for i in range(storage.num_files())],
                                 [os.path.join("Share", "data.bin")])
                twin = os.path.join(self.root, "twin-%d" % existing, "Share")
                write(os.path.join(twin, "data.bin"), data)
                theirs = os.path.join(self.root, "twin-%d.torrent" % existing)
                subprocess.run(["mktorrent", "-l", "15", "-a", "http://t/", "-o", theirs, twin],
                               check=True, capture_output=True)
                self.assertEqual(str(info.info_hash()), str(lt.torrent_info(theirs).info_hash()))
                assert_libtorrent_seeds(self, out, parent)


class Tool(PeerCase):
    def test_reports_the_error_code_and_message(self):
        out = os.path.join(self.root, "x.torrent")
        result = torrent_make("--folder", "/", out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("error 4: Ошибка в пути к папке с файлами.", result.stderr)
        self.assertFalse(os.path.exists(out))
        missing = os.path.join(self.root, "missing")
        result = torrent_make(missing, out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("error 2: Не найден добавляемый файл.\n" + missing, result.stderr)
        big = os.path.join(self.root, "big.img")
        with open(big, "wb") as stream:
            stream.truncate(21 * 1024 ** 3)
        write(out, b"old")
        result = torrent_make("--piece-length", "16384", big, out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("error 11: Torrent-файл получается слишком большим (20000000 байт и более)!\n"
                      "Увеличьте размер частей или уменьшите число файлов.", result.stderr)
        with open(out, "rb") as stream:
            self.assertEqual(stream.read(), b"old")
        self.assertEqual(torrent_make("--piece-length", "x", missing, out).returncode, 2)
        self.assertEqual(torrent_make(missing).returncode, 2)

    def test_prints_each_progress_call(self):
        content = os.path.join(self.root, "f.bin")
        write(content, patterned(65536 * 2 + 100, 6))
        result = torrent_make("--progress", content, os.path.join(self.root, "f.torrent"))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [line.split("\t") for line in result.stderr.splitlines()]
        step = 100 / ((65536 * 2 + 100) / 65536)
        self.assertEqual([text for text, _ in lines], ["", "", content, content, content, ""])
        self.assertEqual(float(lines[-1][1]), 100)
        self.assertAlmostEqual(float(lines[-2][1]), 3 * step, places=3)


def main():
    global BUILD_DIR, CREATED_BY
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--created-by", required=True)
    args, rest = parser.parse_known_args()
    BUILD_DIR, CREATED_BY = args.build_dir, args.created_by
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
