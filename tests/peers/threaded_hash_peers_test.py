"""Content large enough to be hashed on many threads: libtorrent checks every piece of it."""

import argparse
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import create_peers_test as peers  # noqa: E402  (its helpers, and the build folder it runs)


class ThreadedHashing(peers.PeerCase):
    def test_many_files_across_pieces_seed_in_libtorrent(self):
        # About 17 MiB in 300 files of mixed sizes with zero-byte files among them and one large
        # file, in nested folders: pieces span many files and the content ends in a partial piece.
        folder = os.path.join(self.root, "many")
        sizes = random.Random(5)
        for i in range(300):
            size = 0 if i % 17 == 3 else sizes.randint(1, 80000)
            name = os.path.join("d%d" % (i % 4), "s%d" % (i % 3), "f%03d.bin" % i)
            peers.write(os.path.join(folder, name), peers.patterned(size, i))
        peers.write(os.path.join(folder, "large.bin"), peers.patterned(5 * 1024 * 1024 + 1234, 9))
        for piece_length in ("16384", "1048576"):
            with self.subTest(piece_length=piece_length):
                torrent = self.make(folder, "--folder", "--piece-length", piece_length)
                peers.assert_libtorrent_seeds(self, torrent, self.root)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args, rest = parser.parse_known_args()
    peers.BUILD_DIR = args.build_dir
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
