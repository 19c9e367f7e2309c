"""Checks a built seedcraft .deb: its name and control fields, its contents, lintian's verdict,
the desktop files once unpacked, the unpacked torrent_editor started offscreen on a torrent
(which its window must show), and that the editor's entry becomes the default for .torrent
files in the unpacked tree."""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from install_tree_test import EDITOR_ENTRY, INSTALLED_FILES, check_desktop_tree

DEB = None
BUILD_DIR = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bencode(value):
    if isinstance(value, int):
        return b"i%de" % value
    if isinstance(value, str):
        value = value.encode("utf-8")
    if isinstance(value, bytes):
        return b"%d:%s" % (len(value), value)
    if isinstance(value, list):
        return b"l" + b"".join(bencode(item) for item in value) + b"e"
    keys = sorted(key.encode("utf-8") for key in value)
    return b"d" + b"".join(bencode(key) + bencode(value[key.decode("utf-8")])
                           for key in keys) + b"e"


TRACKERS = ["http://tracker.example/announce", "udp://backup.example:6969/announce"]
INFO = {
    "name": "Проверка пакета",
    "piece length": 16384,
    "pieces": bytes(range(40)),
    "private": 1,
    "files": [{"length": 10, "path": ["a.txt"]},
              {"length": 20000, "path": ["подпапка", "b.bin"]}],
}
TORRENT = {
    "announce": TRACKERS[0],
    "announce-list": [[url] for url in TRACKERS],
    "comment": "Комментарий к раздаче",
    "created by": "package check",
    "creation date": 1700000000,
    "info": INFO,
}


def control_field(name):
    return subprocess.run(["dpkg-deb", "--field", DEB, name], capture_output=True, text=True,
                          check=True).stdout.strip()


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="seedcraft-package-")
        cls.root = os.path.join(cls.folder.name, "root")
        subprocess.run(["dpkg-deb", "-x", DEB, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_name_and_control_fields(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        self.assertEqual(control_field("Package"), "seedcraft")
        self.assertEqual(control_field("Architecture"), architecture)
        self.assertEqual(os.path.basename(DEB),
                         f"seedcraft_{control_field('Version')}_{architecture}.deb")
        # Computed from the binaries, so every library they link names its package.
        depends = {re.sub(r"\s*\(.*\)", "", item).strip()
                   for item in control_field("Depends").split(",")}
        self.assertLessEqual({"libc6", "libstdc++6", "libqt6core6", "libqt6gui6",
                              "libqt6widgets6", "libssl3"}, depends)
        self.assertIn("qt6-translations-l10n", control_field("Recommends"))
        # Overridable at configure time, but always a name and an address.
        self.assertRegex(control_field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")

    def test_contents_are_the_installed_tree_under_usr_owned_by_root(self):
        listing = subprocess.run(["dpkg-deb", "--contents", DEB], capture_output=True,
                                 text=True, check=True).stdout.splitlines()
        print("\n".join(listing))
        files = {}
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", line)
            else:
                files[path.removeprefix("./")] = mode
        self.assertEqual(set(files), {f"usr/{path}" for path in INSTALLED_FILES})
        for path, mode in files.items():
            expected = "-rwxr-xr-x" if path.startswith("usr/bin/") else "-rw-r--r--"
            self.assertEqual(mode, expected, path)

    def test_lintian_finds_no_error_no_warning_and_nothing_about_the_copyright(self):
        verdict = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", DEB],
                                 capture_output=True, text=True, check=False)
        print(verdict.stdout)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        self.assertEqual([line for line in verdict.stdout.splitlines() if "copyright" in line], [])

    def test_copyright_describes_the_source_tree(self):
        # Only a source package lets lintian match the Files patterns against the tree they
        # describe: the tree as git knows it, with the least debian/ folder around
        # desktop/copyright and desktop/changelog that dpkg-source takes.
        version = control_field("Version")
        tree = os.path.join(self.folder.name, f"seedcraft-{version}")
        listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True, check=True).stdout
        for name in filter(None, listed.decode("utf-8").split("\0")):
            source = os.path.join(SOURCE_DIR, name)
            if os.path.isfile(source):
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                shutil.copy2(source, os.path.join(tree, name))
        debian = os.path.join(tree, "debian")
        os.makedirs(os.path.join(debian, "source"))
        shutil.copy(os.path.join(SOURCE_DIR, "desktop", "copyright"), debian)
        shutil.copy(os.path.join(SOURCE_DIR, "desktop", "changelog"), debian)
        written = {
            "source/format": "3.0 (native)\n",
            "rules": "#!/usr/bin/make -f\n%:\n\tdh $@\n",
            "control": f"""Source: seedcraft
Section: net
Priority: optional
Maintainer: {control_field("Maintainer")}
Build-Depends: debhelper-compat (= 13), cmake, qt6-base-dev, libssl-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: seedcraft
Architecture: any
Depends: ${{shlibs:Depends}}, ${{misc:Depends}}
Description: {control_field("Description")}
""",
        }
        for name, text in written.items():
            with open(os.path.join(debian, name), "w", encoding="utf-8") as output:
                output.write(text)
        os.chmod(os.path.join(debian, "rules"), 0o755)
        subprocess.run(["dpkg-source", "-b", os.path.basename(tree)], cwd=self.folder.name,
                       capture_output=True, check=True)
        verdict = subprocess.run(
            ["lintian", "--display-info", os.path.join(self.folder.name, f"seedcraft_{version}.dsc")],
            capture_output=True, text=True, check=False)
        print(verdict.stdout)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        self.assertEqual([line for line in verdict.stdout.splitlines() if "copyright" in line], [])

    def test_unpacked_desktop_files_satisfy_the_desktop_tools(self):
        check_desktop_tree(self, os.path.join(self.root, "usr"), control_field("Version"))

    def test_unpacked_editor_shows_the_torrent_it_is_started_with(self):
        torrent = os.path.join(self.folder.name, "пакет.torrent")
        with open(torrent, "wb") as output:
            output.write(bencode(TORRENT))
        shown_file = os.path.join(self.folder.name, "shown.json")
        probe = os.path.join(BUILD_DIR, "tests", "desktop", "libwindow_fields_probe.so")
        environment = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "LD_PRELOAD": probe,
                       "SEEDCRAFT_PROBE_OUTPUT": shown_file}
        run = subprocess.run([os.path.join(self.root, "usr", "bin", "torrent_editor"), torrent],
                             env=environment, capture_output=True, text=True, timeout=120,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(shown_file, encoding="utf-8") as shown:
            windows = json.load(shown)
        self.assertEqual(len(windows), 1, windows)
        controls = windows[0]["controls"]
        self.assertEqual(controls["pathEdit"], torrent)
        self.assertEqual(controls["trackersBox"].splitlines(), TRACKERS)
        self.assertEqual(controls["commentEdit"], TORRENT["comment"])
        self.assertEqual(controls["createdByEdit"], TORRENT["created by"])
        self.assertEqual(controls["totalSizeEdit"], "20010")
        self.assertEqual(controls["pieceSizeEdit"], "16384")
        self.assertEqual(controls["infoHashEdit"], hashlib.sha1(bencode(INFO)).hexdigest())
        self.assertTrue(controls["privateCheck"])
        self.assertEqual(controls["rootFolderEdit"], INFO["name"])
        self.assertEqual(controls["fileList"],
                         [["a.txt", "10"], [os.path.join("подпапка", "b.bin"), "20000"]])

    def test_editor_entry_is_the_default_for_torrent_files(self):
        applications = os.path.join(self.root, "usr", "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)
        empty = os.path.join(self.folder.name, "empty")
        os.makedirs(empty, exist_ok=True)
        # Only the unpacked tree: no desktop session, no user or system choices of their own.
        environment = {"PATH": os.environ["PATH"], "HOME": empty, "LC_ALL": "C.UTF-8",
                       "XDG_CONFIG_HOME": empty, "XDG_CONFIG_DIRS": empty,
                       "XDG_DATA_HOME": empty, "XDG_DATA_DIRS": os.path.join(self.root, "usr", "share")}
        query = subprocess.run(["xdg-mime", "query", "default", "application/x-bittorrent"],
                               env=environment, capture_output=True, text=True, check=True)
        self.assertEqual(query.stdout.strip(), EDITOR_ENTRY)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--build-dir", required=True)
    arguments, rest = parser.parse_known_args()
    DEB, BUILD_DIR = os.path.abspath(arguments.deb), arguments.build_dir
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
