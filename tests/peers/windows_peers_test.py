"""torrent_make.exe and torrent_dump.exe under Wine against torrent_make and torrent_dump on Linux:
the same content gives the same bytes, libtorrent seeds them, and loaded torrents print and
rewrite the same."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

from peer_content import assert_libtorrent_seeds, patterned, write

WINDOWS_BUILD = None
LINUX_BUILD = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(SOURCE_DIR, "cmake", "wine_run")
CREATION_DATE = "1316510044"


def windows_path(path):
    """A Linux path as a Windows program under Wine sees it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_linux(tool, *args, env=None, cwd=None):
    return subprocess.run([os.path.join(LINUX_BUILD, "tools", tool), *args],
                          capture_output=True, env=env, cwd=cwd, timeout=300)


def run_windows(tool, *args, env=None, cwd=None):
    program = os.path.join(WINDOWS_BUILD, "tools", tool + ".exe")
    return subprocess.run([WINE_RUN, program, *args],
                          capture_output=True, env=env, cwd=cwd, timeout=300)


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


def environment_without_locale(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("LANG", "LANGUAGE") and
           not k.startswith("LC_")}
    env.update(extra)
    return env


class WindowsPeers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Wine's own temporary folders live beside its prefix; ours beside the build.
        cls._dir = tempfile.TemporaryDirectory(prefix="seedcraft-windows-peers-")
        cls.root = cls._dir.name
        cls.content = os.path.join(cls.root, "Сборник")
        files = {
            "Readme.txt": b"readme",
            "README.txt": b"README, the same name but for case",
            "empty.bin": b"",
            "Фильмы/Ёлка.mkv": patterned(70000, 1),  # spans pieces
            "Фильмы/ёлка.srt": patterned(123, 2),
            "café/résumé.pdf": patterned(40000, 3),
            "café/Zebra/deep/inner/leaf.dat": patterned(16384, 4),
            "café/apple": patterned(1, 5),
            "_under/B.txt": b"b",
            "_under/a.txt": b"a",
        }
        for name, data in files.items():
            write(os.path.join(cls.content, name), data)

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    def make_options(self):
        return ["--folder", "--piece-length", "16384", "--tracker", "http://трекер.рф/announce",
                "--tracker", "udp://tracker.example:6969", "--comment", "Комментарий — é",
                "--private", "--creation-date", CREATION_DATE]

    def make_linux(self, out, env=None):
        result = run_linux("torrent_make", *self.make_options(), self.content, out, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        return read(out)

    def make_windows(self, out):
        result = run_windows("torrent_make", *self.make_options(), windows_path(self.content),
                             windows_path(out))
        self.assertEqual(result.returncode, 0, result.stderr)
        return read(out)

    def test_both_write_the_same_torrent_and_libtorrent_seeds_it(self):
        linux = self.make_linux(os.path.join(self.root, "linux.torrent"))
        windows = self.make_windows(os.path.join(self.root, "windows.torrent"))
        self.assertEqual(windows, linux)
        metainfo = lt.bdecode(windows)[b"info"]
        paths = [[os.path.basename(self.content)] + [part.decode() for part in entry[b"path"]]
                 for entry in metainfo[b"files"]]
        names = ["/".join(path[1:]) for path in paths]
        self.assertIn("README.txt", names)
        self.assertIn("Readme.txt", names)
        self.assertEqual(len(names), 10)
        assert_libtorrent_seeds(self, os.path.join(self.root, "windows.torrent"), self.root, paths)

    def test_linux_writes_the_same_without_any_locale(self):
        usual = self.make_linux(os.path.join(self.root, "usual.torrent"))
        empty_locales = os.path.join(self.root, "no-locales")
        os.makedirs(empty_locales, exist_ok=True)
        bare = self.make_linux(os.path.join(self.root, "bare.torrent"),
                               env=environment_without_locale(LOCPATH=empty_locales))
        self.assertEqual(bare, usual)

    def torrents_to_dump(self):
        corpus = sorted(glob.glob(os.path.join(SOURCE_DIR, "fuzz", "corpus", "fuzz_load_torrent",
                                               "*")))
        made = os.path.join(self.root, "dump-made.torrent")
        self.make_linux(made)
        return corpus + [made]

    def test_dump_prints_and_rewrites_the_same(self):
        work = os.path.join(self.root, "dump")
        os.makedirs(work, exist_ok=True)
        for index, torrent in enumerate(self.torrents_to_dump()):
            with self.subTest(torrent=os.path.basename(torrent)):
                # The same relative name on both sides, so that a failing load reports the same
                # file.
                name = "input-%d.torrent" % index
                shutil.copyfile(torrent, os.path.join(work, name))
                linux = run_linux("torrent_dump", name, cwd=work)
                windows = run_windows("torrent_dump", name, cwd=work)
                self.assertEqual(windows.stdout, linux.stdout)
                self.assertEqual(windows.returncode, linux.returncode)
                linux = run_linux("torrent_dump", name, "--write", "linux-out", cwd=work)
                windows = run_windows("torrent_dump", name, "--write", "windows-out", cwd=work)
                self.assertEqual(windows.returncode, linux.returncode)
                if linux.returncode == 0:
                    self.assertEqual(read(os.path.join(work, "windows-out")),
                                     read(os.path.join(work, "linux-out")))
                for out in ("linux-out", "windows-out"):
                    if os.path.exists(os.path.join(work, out)):
                        os.remove(os.path.join(work, out))

    def test_an_ansi_torrent_reads_as_cp1251_under_a_russian_locale(self):
        locales = os.path.join(WINDOWS_BUILD, "wine", "locales")
        if not os.path.isdir(os.path.join(locales, "ru_RU.UTF-8")):
            os.makedirs(locales, exist_ok=True)
            subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                            os.path.join(locales, "ru_RU.UTF-8")], check=True, timeout=120)
        comment = "Привет".encode("cp1251")
        pieces = b"\x5a" * 20
        # The reader takes "encoding" into account for the texts after it.
        torrent = (b"d8:encoding4:ANSI7:comment" + str(len(comment)).encode() + b":" + comment +
                   b"4:infod6:lengthi5e4:name5:a.txt12:piece lengthi16384e"
                   b"6:pieces20:" + pieces + b"ee")
        work = os.path.join(self.root, "ansi")
        write(os.path.join(work, "ansi.torrent"), torrent)
        env = environment_without_locale(LANG="ru_RU.UTF-8", LOCPATH=locales)
        linux = run_linux("torrent_dump", "ansi.torrent", env=env, cwd=work)
        windows = run_windows("torrent_dump", "ansi.torrent", env=env, cwd=work)
        self.assertEqual(linux.returncode, 0, linux.stderr)
        self.assertIn('"comment":"Привет"'.encode(), linux.stdout)
        self.assertEqual(windows.stdout, linux.stdout)


def main():
    global WINDOWS_BUILD, LINUX_BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--linux-build-dir", required=True)
    args, rest = parser.parse_known_args()
    WINDOWS_BUILD = os.path.abspath(args.build_dir)
    LINUX_BUILD = os.path.abspath(args.linux_build_dir)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
