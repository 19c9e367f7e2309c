"""`cmake --install` into a temporary prefix gives exactly the two programs and the files the
desktop needs around them, and the freedesktop and AppStream validators accept those files."""

import argparse
import configparser
import glob
import gzip
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

BUILD_DIR = None
CMAKE = None
VERSION = None

EDITOR_ENTRY = "io.github.seedcraft.TorrentEditor.desktop"
CREATOR_ENTRY = "io.github.seedcraft.TorrentCreator.desktop"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# Every file an installation holds, relative to its prefix.
INSTALLED_FILES = {
    "bin/torrent_creator",
    "bin/torrent_editor",
    f"share/applications/{EDITOR_ENTRY}",
    f"share/applications/{CREATOR_ENTRY}",
    "share/metainfo/io.github.seedcraft.TorrentEditor.metainfo.xml",
    "share/metainfo/io.github.seedcraft.TorrentCreator.metainfo.xml",
    "share/icons/hicolor/scalable/apps/seedcraft.svg",
    *(f"share/icons/hicolor/{size}x{size}/apps/seedcraft.png" for size in ICON_SIZES),
    "share/man/man1/torrent_editor.1.gz",
    "share/man/man1/torrent_creator.1.gz",
    "share/man/ru/man1/torrent_editor.1.gz",
    "share/man/ru/man1/torrent_creator.1.gz",
    "share/doc/seedcraft/copyright",
    "share/doc/seedcraft/changelog.gz",
}


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def read_desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # "Name" and "Name[ru]" are different keys
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def check_desktop_tree(test, prefix, version):
    """The checks an installed tree and an unpacked package share: the desktop entries, their
    programs and icon, the metainfo, the man pages in both languages and the newest release
    entries. `prefix` holds bin/ and share/; `version` is the product's."""
    applications = os.path.join(prefix, "share", "applications")
    entry_files = [os.path.join(applications, name) for name in (EDITOR_ENTRY, CREATOR_ENTRY)]
    validation = subprocess.run(["desktop-file-validate", *entry_files],
                                capture_output=True, text=True, check=False)
    test.assertEqual(validation.returncode, 0, validation.stdout + validation.stderr)
    test.assertEqual(validation.stdout + validation.stderr, "")

    for entry_file, program in zip(entry_files, ("torrent_editor", "torrent_creator")):
        with test.subTest(entry=os.path.basename(entry_file)):
            entry = read_desktop_entry(entry_file)
            test.assertEqual(entry["Exec"], f"{program} %f")
            test.assertTrue(os.access(os.path.join(prefix, "bin", program), os.X_OK))
            for key in ("Name", "GenericName", "Comment"):
                english, russian = entry[key], entry[f"{key}[ru]"]
                test.assertTrue(english.isascii(), english)
                test.assertRegex(russian, "[а-яА-Я]")
            test.assertTrue(os.path.isfile(os.path.join(
                prefix, "share", "icons", "hicolor", "scalable", "apps", entry["Icon"] + ".svg")))
    test.assertEqual(read_desktop_entry(entry_files[0])["MimeType"], "application/x-bittorrent;")
    test.assertNotIn("MimeType", read_desktop_entry(entry_files[1]))

    # validate-tree also checks that each metainfo's launchable entry is installed beside it.
    appstream = subprocess.run(["appstreamcli", "validate-tree", "--no-net", prefix],
                               capture_output=True, text=True, check=False)
    test.assertEqual(appstream.returncode, 0, appstream.stdout + appstream.stderr)

    for size in ICON_SIZES:
        icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                            "seedcraft.png")
        test.assertEqual(png_size(icon), (size, size), icon)

    # Looked up as `man -L LANGUAGE PROGRAM` looks them up, in this tree only (MANPATH, unlike -M,
    # keeps the language folders).
    manuals = os.path.join(prefix, "share", "man")
    for language, heading in (("en", "NAME"), ("ru", "ИМЯ")):
        for program in ("torrent_editor", "torrent_creator"):
            with test.subTest(manual=program, language=language):
                rendered = subprocess.run(
                    ["man", "--warnings", "-L", language, program],
                    capture_output=True, text=True, check=False,
                    env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8", "MANPATH": manuals})
                test.assertEqual(rendered.returncode, 0, rendered.stderr)
                test.assertEqual(rendered.stderr, "")
                lines = rendered.stdout.splitlines()
                test.assertIn(heading, lines)
                # Both programs take their path after "--" too.
                test.assertIn(f"{program} [[--] ", rendered.stdout)
                # A caption that ends in dots keeps its sentence's full stop apart.
                test.assertNotIn("....", rendered.stdout)
                test.assertTrue(lines[-1].startswith(f"Seedcraft {version} "), lines[-1])

    # The newest entries of the change log and of the AppStream releases are this version's.
    with gzip.open(os.path.join(prefix, "share", "doc", "seedcraft", "changelog.gz"), "rt",
                   encoding="utf-8") as changelog:
        test.assertEqual(changelog.readline().split()[:2], ["seedcraft", f"({version})"])
    for metainfo in glob.glob(os.path.join(prefix, "share", "metainfo", "*.metainfo.xml")):
        component = ElementTree.parse(metainfo).getroot()
        test.assertEqual(component.findtext("project_license"), "MIT")
        test.assertEqual(component.find("releases/release").get("version"), version)

class InstallTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="seedcraft-install-")
        cls.prefix = os.path.join(cls.folder.name, "prefix")
        subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_tree_holds_the_programs_and_their_desktop_files_only(self):
        self.assertEqual(files_under(self.prefix), INSTALLED_FILES)

    def test_installed_files_satisfy_the_desktop_tools(self):
        check_desktop_tree(self, self.prefix, VERSION)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--version", required=True)
    arguments, rest = parser.parse_known_args()
    BUILD_DIR, CMAKE, VERSION = arguments.build_dir, arguments.cmake, arguments.version
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
