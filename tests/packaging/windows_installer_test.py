"""The Windows packages: the ZIP's contents, and the NSIS installer installed and uninstalled
silently under Wine, in English and in Russian, with its "Open with" registration read back
with `reg`."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest
import zipfile

BUILD_DIR = None
SOURCE_DIR = None
CPACK = None

PROGRAMS = ["torrent_creator.exe", "torrent_editor.exe", "torrent_make.exe", "torrent_dump.exe"]
DOCUMENTS = ["LICENSE.txt", "COPYRIGHT.txt"]
SHORTCUTS = ["Создание торрента.lnk", "Редактирование торрента.lnk"]

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Seedcraft"
TYPE_KEY = r"Software\Classes\.torrent"
PROGID = "Seedcraft.TorrentFile"
PROGID_KEY = r"Software\Classes" + "\\" + PROGID
EDITOR_KEY = r"Software\Classes\Applications\torrent_editor.exe"
ROOTS = ["HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"]
# A torrent client that owns .torrent before the installer runs.
CLIENT_PROGID = "SomeClient.torrent"

# What each language's installer writes where Explorer shows it.
TEXTS = {
    "en": {"editor": "Torrent Editor", "type": "Torrent file"},
    "ru": {"editor": "Редактирование торрента", "type": "Торрент-файл"},
}


def wine(program, *args, env=None):
    """Runs a Windows program of the build tree through the project's Wine runner."""
    runner = os.path.join(SOURCE_DIR, "cmake", "wine_run")
    return subprocess.run([runner, program, *args], capture_output=True, timeout=300, env=env)


def reg(*args):
    """Wine's reg.exe on the build tree's prefix (inside the tree, so the runner takes it)."""
    program = os.path.join(BUILD_DIR, "wine", "prefix", "drive_c", "windows", "system32",
                           "reg.exe")
    return wine(program, *args)


def reg_values(key):
    """The values of a registry key as {name: (type, data)}, None when the key is missing; the
    default value is named ""."""
    query = reg("query", key)
    if query.returncode != 0:
        return None
    values = {}
    text = query.stdout.decode("ascii", errors="replace").replace("\r", "")
    for line in text.strip("\n").split("\n\n")[0].splitlines()[1:]:
        name, kind, *data = line.strip().split("    ")
        values["" if name == "(Default)" else name] = (kind, data[0] if data else "")
    return values


def reg_texts(key):
    """The string values of a key with their non-ASCII characters intact, read through
    `reg export` (UTF-16); `reg query` prints them in the console's code page."""
    exported = os.path.join(BUILD_DIR, "installer_test", "export.reg")
    done = reg("export", key, windows_path(exported), "/y")
    if done.returncode != 0:
        return None
    with open(exported, encoding="utf-16") as export:
        content = export.read()
    os.remove(exported)
    header = "[" + key + "]"
    section = content[content.index(header) + len(header):].split("\n[")[0]
    texts = {}
    for name, value in re.findall(r'^(@|"[^"]*")="((?:[^"\\]|\\.)*)"$', section, re.M):
        texts["" if name == "@" else name.strip('"')] = re.sub(r"\\(.)", r"\1", value)
    return texts


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def russian_locale():
    """A Russian locale for Wine, generated into the build tree once."""
    locales = os.path.join(BUILD_DIR, "wine", "locales")
    if not os.path.isdir(os.path.join(locales, "ru_RU.UTF-8")):
        os.makedirs(locales, exist_ok=True)
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                        os.path.join(locales, "ru_RU.UTF-8")], check=True, timeout=120)
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith("LC_") and name not in ("LANG", "LANGUAGE")}
    return {**environment, "LANG": "ru_RU.UTF-8", "LOCPATH": locales}


def shortcuts_in(prefix):
    found = {}
    for folder, _, names in os.walk(os.path.join(prefix, "drive_c")):
        for name in names:
            if name.endswith(".lnk") and "Start Menu" in folder:
                found[name] = os.path.join(folder, name)
    return found


class WindowsPackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Inside the build tree, so that the Wine runner takes the installer and the uninstaller.
        cls.work = os.path.join(BUILD_DIR, "installer_test")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.prefix = os.path.join(BUILD_DIR, "wine", "prefix")
        # An installation left by an interrupted run would make the installer ask, even when
        # silent, whether to remove it, and then fail: its files are gone.
        for root in ROOTS:
            reg("delete", f"{root}\\{UNINSTALL_KEY}", "/f")
        made = subprocess.run([CPACK, "-G", "NSIS;ZIP", "--config",
                               os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", cls.work],
                              capture_output=True, text=True, timeout=300)
        if made.returncode != 0:
            raise AssertionError(made.stdout + made.stderr)
        cls.packages = os.listdir(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def package(self, suffix):
        found = [name for name in self.packages if name.endswith(suffix)]
        self.assertEqual(len(found), 1, self.packages)
        return os.path.join(self.work, found[0])

    def test_zip_holds_the_programs_and_the_licences(self):
        with zipfile.ZipFile(self.package("-win64.zip")) as archive:
            names = {name.split("/", 1)[1] for name in archive.namelist()
                     if not name.endswith("/")}
            self.assertEqual(names, set(PROGRAMS + DOCUMENTS))
            top = archive.namelist()[0].split("/")[0]
            with open(os.path.join(SOURCE_DIR, "LICENSE"), "rb") as licence:
                self.assertEqual(archive.read(f"{top}/LICENSE.txt"), licence.read())
            copyright_text = archive.read(f"{top}/COPYRIGHT.txt").decode("utf-8")
        # What the programs link statically: the runtime, and nlohmann/json in torrent_dump.
        for notice in ("mingw-w64", "winpthreads", "GCC Runtime Library Exception",
                       "Niels Lohmann", "Florian Loitsch", "Bjoern Hoehrmann"):
            self.assertIn(notice, copyright_text)

    def test_english_install_registers_open_with_and_uninstall_takes_it_back(self):
        self.install_and_uninstall("en", os.environ, other_client=False)

    def test_russian_install_leaves_a_torrent_clients_default_alone(self):
        self.install_and_uninstall("ru", russian_locale(), other_client=True)

    def install_and_uninstall(self, language, environment, other_client):
        target = os.path.join(self.work, "Seedcraft-" + language)
        if other_client:
            for root in ROOTS:
                self.addCleanup(reg, "delete", f"{root}\\{TYPE_KEY}", "/f")
                for command in (["/ve", "/d", CLIENT_PROGID],
                                ["/v", CLIENT_PROGID, "/t", "REG_NONE"]):
                    key = f"{root}\\{TYPE_KEY}" + ("" if "/ve" in command else "\\OpenWithProgids")
                    self.assertEqual(reg("add", key, *command, "/f").returncode, 0)

        installed = wine(self.package("-win64.exe"), "/S", "/D=" + windows_path(target),
                         env=environment)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        uninstaller = os.path.join(target, "Uninstall.exe")
        # "_?=" keeps the uninstaller in place, so that it runs to its end before it returns.
        uninstall = [uninstaller, "/S", "_?=" + windows_path(target)]
        editor_file = os.path.join(target, "torrent_editor.exe")
        self.addCleanup(lambda: os.path.exists(editor_file) and wine(*uninstall, env=environment))
        for name in PROGRAMS + DOCUMENTS + ["Uninstall.exe"]:
            self.assertTrue(os.path.isfile(os.path.join(target, name)), name)
        shortcuts = shortcuts_in(self.prefix)
        for name in SHORTCUTS:
            self.assertIn(name, shortcuts)

        # For the machine or for this user, as the installer ran: the same root as its own
        # uninstall entry, and nothing in the other.
        roots = [root for root in ROOTS if reg_values(f"{root}\\{UNINSTALL_KEY}") is not None]
        self.assertEqual(len(roots), 1, roots)
        root, other_root = roots[0], next(r for r in ROOTS if r != roots[0])
        editor = windows_path(os.path.join(target, "torrent_editor.exe"))
        command = f'"{editor}" "%1"'

        progids = reg_values(f"{root}\\{TYPE_KEY}\\OpenWithProgids")
        self.assertEqual(progids.get(PROGID), ("REG_NONE", ""))
        type_values = reg_values(f"{root}\\{TYPE_KEY}")
        if other_client:
            self.assertEqual(type_values[""], ("REG_SZ", CLIENT_PROGID))
            self.assertIn(CLIENT_PROGID, progids)
        else:
            self.assertNotIn("", type_values)
        self.assertEqual(reg_values(f"{root}\\{PROGID_KEY}\\shell\\open\\command")[""],
                         ("REG_SZ", command))
        self.assertEqual(reg_values(f"{root}\\{EDITOR_KEY}\\SupportedTypes"),
                         {".torrent": ("REG_SZ", "")})
        self.assertEqual(reg_values(f"{root}\\{EDITOR_KEY}\\shell\\open\\command")[""],
                         ("REG_SZ", command))
        # Named in the language the installer chose from the system's.
        self.assertEqual(reg_texts(f"{root}\\{EDITOR_KEY}")["FriendlyAppName"],
                         TEXTS[language]["editor"])
        self.assertEqual(reg_texts(f"{root}\\{PROGID_KEY}")[""], TEXTS[language]["type"])
        self.assertIsNone(reg_values(f"{other_root}\\{EDITOR_KEY}"))
        self.assertIsNone(reg_values(f"{other_root}\\{PROGID_KEY}"))

        removed = wine(*uninstall, env=environment)
        self.assertEqual(removed.returncode, 0, removed.stderr)
        for name in PROGRAMS + DOCUMENTS:
            self.assertFalse(os.path.exists(os.path.join(target, name)), name)
        left = shortcuts_in(self.prefix)
        for name in SHORTCUTS:
            self.assertNotIn(name, left)

        self.assertIsNone(reg_values(f"{root}\\{EDITOR_KEY}"))
        self.assertIsNone(reg_values(f"{root}\\{PROGID_KEY}"))
        if other_client:
            self.assertEqual(reg_values(f"{root}\\{TYPE_KEY}")[""], ("REG_SZ", CLIENT_PROGID))
            self.assertEqual(set(reg_values(f"{root}\\{TYPE_KEY}\\OpenWithProgids")),
                             {CLIENT_PROGID})
        else:
            self.assertIsNone(reg_values(f"{root}\\{TYPE_KEY}"))


def main():
    global BUILD_DIR, SOURCE_DIR, CPACK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--cpack", required=True)
    args, rest = parser.parse_known_args()
    BUILD_DIR, SOURCE_DIR, CPACK = args.build_dir, args.source_dir, args.cpack
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
