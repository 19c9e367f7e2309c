"""libtorrent and transmission-show read what the Win32 windows wrote under Wine."""

import argparse
import os
import subprocess
import sys
import unittest

import libtorrent as lt

from peer_content import assert_libtorrent_seeds

RESULTS = None
CREATED_BY = None


def decode(path):
    with open(path, "rb") as stream:
        return lt.bdecode(stream.read())


class CreatedThroughTheWindow(unittest.TestCase):
    def test_libtorrent_reads_the_fields_and_seeds_the_folder(self):
        torrent = os.path.join(RESULTS, "created.torrent")
        info = lt.torrent_info(torrent)
        self.assertEqual(info.name(), "Раздача")
        self.assertTrue(info.priv())
        self.assertEqual(info.comment(), "Комментарий")
        self.assertEqual(info.creator(), CREATED_BY)
        self.assertEqual(info.piece_length(), 16384)
        files = info.files()
        # Paths inside the torrent are components, whatever separator Windows used.
        self.assertEqual(sorted(files.file_path(i) for i in range(files.num_files())),
                         sorted(os.path.join("Раздача", p) for p in
                                ["a.bin", "c.txt", os.path.join("sub", "b.bin")]))
        raw = decode(torrent)
        trackers = [b"http://one.example/announce", b"udp://two.example:6969"]
        self.assertEqual(raw[b"announce"], trackers[0])
        self.assertEqual(raw[b"announce-list"], [trackers])

        assert_libtorrent_seeds(self, torrent, RESULTS)

    def test_transmission_shows_it(self):
        shown = subprocess.run(["transmission-show", os.path.join(RESULTS, "created.torrent")],
                               capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Private torrent", shown.stdout)
        self.assertIn("udp://two.example:6969", shown.stdout)


class EditedThroughTheWindow(unittest.TestCase):
    def test_libtorrent_reads_the_changed_fields(self):
        torrent = os.path.join(RESULTS, "edited.torrent")
        info = lt.torrent_info(torrent)
        self.assertEqual(info.comment(), "Новый комментарий")
        self.assertEqual(info.name(), "Другая папка")
        self.assertFalse(info.priv())
        raw = decode(torrent)
        self.assertEqual(raw[b"announce"], b"http://new.example/announce")
        self.assertEqual(raw[b"announce-list"],
                         [[b"http://new.example/announce", b" udp://two.example:6969"]])
        self.assertEqual(raw[b"creation date"], 1700000000)


def main():
    global RESULTS, CREATED_BY
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--created-by", required=True)
    args, rest = parser.parse_known_args()
    RESULTS, CREATED_BY = args.results, args.created_by
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
