"""The NSIS installer of the Windows build, installed and uninstalled silently under Wine."""

import argparse
import os
import shutil
import subprocess
import sys
import unittest

BUILD_DIR = None
SOURCE_DIR = None
CPACK = None

PROGRAMS = ["torrent_creator.exe", "torrent_editor.exe", "torrent_make.exe", "torrent_dump.exe"]
SHORTCUTS = ["Создание торрента.lnk", "Редактирование торрента.lnk"]


def wine(program, *args):
    """Runs a Windows program of the build tree through the project's Wine runner."""
    runner = os.path.join(SOURCE_DIR, "cmake", "wine_run")
    return subprocess.run([runner, program, *args], capture_output=True, timeout=300)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def shortcuts_in(prefix):
    found = {}
    for folder, _, names in os.walk(os.path.join(prefix, "drive_c")):
        for name in names:
            if name.endswith(".lnk") and "Start Menu" in folder:
                found[name] = os.path.join(folder, name)
    return found


class Installer(unittest.TestCase):
    def setUp(self):
        # Inside the build tree, so that the Wine runner takes the installer and the uninstaller.
        self.work = os.path.join(BUILD_DIR, "installer_test")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.prefix = os.path.join(BUILD_DIR, "wine", "prefix")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_installs_both_programs_with_start_menu_entries_and_uninstalls_them(self):
        made = subprocess.run([CPACK, "-G", "NSIS", "--config",
                               os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", self.work],
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        installers = [n for n in os.listdir(self.work) if n.endswith("-win64.exe")]
        self.assertEqual(len(installers), 1, os.listdir(self.work))
        target = os.path.join(self.work, "Seedcraft")

        installed = wine(os.path.join(self.work, installers[0]), "/S", "/D=" + windows_path(target))
        self.assertEqual(installed.returncode, 0, installed.stderr)
        for program in PROGRAMS + ["Uninstall.exe"]:
            self.assertTrue(os.path.isfile(os.path.join(target, program)), program)
        shortcuts = shortcuts_in(self.prefix)
        for name in SHORTCUTS:
            self.assertIn(name, shortcuts)

        # "_?=" keeps the uninstaller in place, so that it runs to its end before this returns.
        removed = wine(os.path.join(target, "Uninstall.exe"), "/S", "_?=" + windows_path(target))
        self.assertEqual(removed.returncode, 0, removed.stderr)
        for program in PROGRAMS:
            self.assertFalse(os.path.exists(os.path.join(target, program)), program)
        left = shortcuts_in(self.prefix)
        for name in SHORTCUTS:
            self.assertNotIn(name, left)


def main():
    global BUILD_DIR, SOURCE_DIR, CPACK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--cpack", required=True)
    args, rest = parser.parse_known_args()
    BUILD_DIR, SOURCE_DIR, CPACK = args.build_dir, args.source_dir, args.cpack
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
