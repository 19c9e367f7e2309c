"""Seeded mutations of torrents made by libtorrent (hybrid, v1, v2), transmission-create, mktorrent
and by hand, saved with torrent_dump --write as the editor saves them and judged by libtorrent.
For every mutant that libtorrent accepts and we load, we read the info dictionary that libtorrent
reads, and:
- a save without edits and a save with a new comment keep libtorrent's v1 and v2 info hashes and
  private flag, and libtorrent accepts them (and sees the new comment);
- a save with the private flag turned over, and, for a multi-file torrent, a save with a new root
  folder name, change that alone: libtorrent's view of the info is otherwise the same (files,
  sizes, flags such as pad files, piece length and hashes, v2 roots: hybrids stay hybrids).
An info dictionary that the editor rebuilds on purpose (texts in another encoding than UTF-8, or
bytes that are not well-formed bencode, such as a leading zero) only has to be accepted, or the
save refused; so may a save of an info that loads only with values read from outside it.

Mutations work on the parsed tree of a torrent, so that most mutants stay torrents: bytes changed
inside strings and keys, pairs inserted, removed, moved, duplicated and reordered, values swapped
and replaced, integers edited, list items dropped or repeated; a few raw byte flips besides."""

import argparse
import collections
import copy
import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile
import unittest

import libtorrent as lt

from foreign_torrents import StrictBencode, make_all, rewrite, with_libtorrent, with_mktorrent

BUILD_DIR = None
MUTANTS = 1500
SEED = 17
FAILURES_DIR = None

NEW_COMMENT = "Изменено: d1:ae 4:info"
NEW_NAME = "Новое имя"


# A bencoded value as a tree that keeps what a strict parser would throw away: the order and
# repetition of keys and the exact digits of integers. ["d", [[key, value], ...]], ["l", [...]],
# ["i", digits], ["s", bytes].

def parse(data):
    def value(at):
        kind = data[at:at + 1]
        if kind == b"i":
            end = data.index(b"e", at)
            return ["i", data[at + 1:end]], end + 1
        if kind in (b"l", b"d"):
            at += 1
            items = []
            while data[at:at + 1] != b"e":
                if kind == b"d":
                    key, at = string(at)
                    item, at = value(at)
                    items.append([key[1], item])
                else:
                    item, at = value(at)
                    items.append(item)
            return [kind.decode(), items], at + 1
        return string(at)

    def string(at):
        colon = data.index(b":", at)
        end = colon + 1 + int(data[at:colon])
        return ["s", data[colon + 1:end]], end

    tree, _ = value(0)
    return tree


def encode(node):
    kind, content = node
    if kind == "i":
        return b"i" + content + b"e"
    if kind == "s":
        return str(len(content)).encode() + b":" + content
    if kind == "l":
        return b"l" + b"".join(encode(item) for item in content) + b"e"
    return b"d" + b"".join(encode(["s", key]) + encode(item) for key, item in content) + b"e"


def nodes(node, found=None):
    """Every node of the tree, the root first."""
    found = [] if found is None else found
    found.append(node)
    if node[0] == "l":
        for item in node[1]:
            nodes(item, found)
    elif node[0] == "d":
        for _, item in node[1]:
            nodes(item, found)
    return found


def is_well_formed(node):
    """Bencode as every reader reads it the same way: integers without leading zeros, "-0" or
    "+". Keys may stand in any order and repeat."""
    kind, content = node
    if kind == "i":
        digits = content[1:] if content.startswith(b"-") else content
        return (digits.isdigit() and (digits == b"0" or not digits.startswith(b"0")) and
                content != b"-0")
    if kind == "l":
        return all(is_well_formed(item) for item in content)
    if kind == "d":
        return all(is_well_formed(item) for _, item in content)
    return True


def names_another_encoding(node, key=b""):
    """Whether an "encoding" key anywhere (as the lenient reader finds it, in any letter case, also
    in a list under it) names texts that are not UTF-8."""
    kind, content = node
    if kind == "s":
        return key.lower() == b"encoding" and content.lower() in (b"ascii", b"ansi", b"unicode")
    if kind == "l":
        return any(names_another_encoding(item, key) for item in content)
    if kind == "d":
        return any(names_another_encoding(item, name) for name, item in content)
    return False


def info_dictionaries(node):
    """The dictionaries that the lenient reader may take for an info dictionary, anywhere: those
    under an "info" key in any letter case, and a pair whose key is "files" right after one, which
    it reads as the "files" marker and a second value of the "info" key. We show the hash of the
    last of them, clients read the first top-level one under "info"."""
    kind, content = node
    if kind == "l":
        return sum(info_dictionaries(item) for item in content)
    count = 0
    if kind == "d":
        after_info = False
        for key, item in content:
            info = key.lower() == b"info" and item[0] == "d"
            count += info or (after_info and key.lower() == b"files")
            after_info = info
            count += info_dictionaries(item)
    return count


def depth(node):
    kind, content = node
    if kind == "l":
        return 1 + max((depth(item) for item in content), default=0)
    if kind == "d":
        return 1 + max((depth(item) for _, item in content), default=0)
    return 0


# Containers nested deeper than this are not entered by the lenient walk, which then closes the
# info dictionary early.
WALK_LEVELS = 19


def shows_another_hash(data):
    """Whether the hash we show may be another than libtorrent's by our reader's rules: beside
    other info dictionaries, or where the walk closes the info early."""
    try:
        tree = parse(data)
        return info_dictionaries(tree) > 1 or depth(tree) >= WALK_LEVELS
    except (ValueError, IndexError):
        return False


def edited_info(info, name=None, private=None):
    """The well-formed info dictionary `info` with an edit of the name or the private flag by the
    writer's rule: every name key takes the new name, the "private" pairs go, and a pair that is
    new goes in before the first key that sorts after it."""
    def token(text):
        return str(len(text)).encode() + b":" + text

    pairs = StrictBencode(info).pairs()
    new = []
    if name is not None and not any(key.lower() in (b"name", b"name.utf-8") for key, _ in pairs):
        new.append((b"name", token(b"name") + token(name)))
    if private:
        new.append((b"private", b"7:privatei1e"))
    edited = b"d"
    for key, value in pairs:
        if private is not None and key.lower() == b"private":
            continue
        while new and new[0][0] < key:
            edited += new.pop(0)[1]
        is_name = name is not None and key.lower() in (b"name", b"name.utf-8")
        edited += token(key) + (token(name) if is_name else value)
    return edited + b"".join(pair for _, pair in new) + b"e"


def info_of(tree):
    return next((item for key, item in tree[1] if key == b"info"), None) if tree[0] == "d" else None


def rebuilt_on_purpose(data, record):
    """Whether the editor rebuilds the info of `data` by design: its texts are in another
    encoding, or its bytes are not well-formed bencode (which parse and encode make so)."""
    if record["encoding"] != 2:
        return True
    try:
        tree = parse(data)
        raw = dict(StrictBencode(data).pairs()[::-1]).get(b"info")
        return (names_another_encoding(tree) or raw is None or
                encode(parse(raw)) != raw or not is_well_formed(parse(raw)))
    except (AssertionError, ValueError, IndexError):
        return True


KEYS = [b"private", b"source", b"name", b"name.utf-8", b"length", b"path", b"path.utf-8", b"files",
        b"pieces", b"piece length", b"attr", b"sha1", b"symlink path", b"file tree",
        b"meta version", b"piece layers", b"comment", b"comment.utf-8", b"encoding", b"announce",
        b"announce-list", b"created by", b"creation date", b"publisher", b"url-list", b"info",
        b"Private", b"NAME", b"x-cross-seed", b"md5sum", b"similar", b"collections"]
TEXTS = [b"", b"x", b"p", b"UTF-8", b"ansi", b"http://tracker.example/announce", b"caf\xe9",
         "Папка".encode(), b"\xff\xfe", b"a/b", b"..", b"1:x", b"PRIVATE-TRACKER"]
INTEGERS = [b"0", b"1", b"-1", b"2", b"16384", b"32768", b"2147483648", b"9223372036854775807",
            b"00", b"01", b"-0"]
BYTES = [0x00, 0x2f, 0x2e, 0x41, 0x61, 0x7f, 0x80, 0xc3, 0xe9, 0xff, 0x3a, 0x65]


class Mutator:
    def __init__(self, rng):
        self.rng = rng
        self.operations = [(self.change_string, 6), (self.change_key, 3),
                           (self.resize_string, 2), (self.edit_integer, 4), (self.insert_pair, 5),
                           (self.remove_pair, 3), (self.reorder_pairs, 3), (self.swap_values, 2),
                           (self.replace_value, 2), (self.move_pair, 3), (self.repeat_pair, 2),
                           (self.edit_list, 2)]

    def random_value(self, depth=0):
        roll = self.rng.random()
        if roll < 0.35:
            return ["i", self.rng.choice(INTEGERS)]
        if roll < 0.75 or depth > 1:
            return ["s", self.rng.choice(TEXTS)]
        if roll < 0.85:
            return ["l", [self.random_value(depth + 1) for _ in range(self.rng.randrange(3))]]
        return ["d", [[self.rng.choice(KEYS), self.random_value(depth + 1)]
                      for _ in range(self.rng.randrange(3))]]

    def of_kind(self, tree, kinds):
        return [node for node in nodes(tree) if node[0] in kinds]

    def pick(self, tree, kinds):
        found = self.of_kind(tree, kinds)
        return self.rng.choice(found) if found else None

    def changed_bytes(self, text):
        if not text:
            return bytes([self.rng.choice(BYTES)])
        at = self.rng.randrange(len(text))
        new = self.rng.choice(BYTES) if self.rng.random() < 0.7 else text[at] ^ 0x20
        return text[:at] + bytes([new]) + text[at + 1:]

    def change_string(self, tree):
        node = self.pick(tree, "s")
        if node:
            node[1] = self.changed_bytes(node[1])

    def change_key(self, tree):
        pairs = [pair for node in self.of_kind(tree, "d") for pair in node[1]]
        if pairs:
            pair = self.rng.choice(pairs)
            pair[0] = (self.changed_bytes(pair[0]) if self.rng.random() < 0.6
                       else self.rng.choice(KEYS))

    def resize_string(self, tree):
        node = self.pick(tree, "s")
        if node:
            cut = self.rng.randrange(len(node[1]) + 1)
            node[1] = (node[1][:cut] if self.rng.random() < 0.5
                       else node[1][:cut] + self.rng.choice(TEXTS) + node[1][cut:])

    def edit_integer(self, tree):
        node = self.pick(tree, "i")
        if node:
            try:
                value = int(node[1])
            except ValueError:
                value = 0
            node[1] = self.rng.choice([str(value + 1).encode(), str(value - 1).encode(),
                                       str(value * 2).encode(), str(-value).encode(),
                                       b"0" + node[1], self.rng.choice(INTEGERS)])

    def insert_pair(self, tree):
        node = self.pick(tree, "d")
        if node is not None:
            node[1].insert(self.rng.randrange(len(node[1]) + 1),
                           [self.rng.choice(KEYS), self.random_value()])

    def remove_pair(self, tree):
        node = self.pick(tree, "d")
        if node and node[1]:
            del node[1][self.rng.randrange(len(node[1]))]

    def reorder_pairs(self, tree):
        node = self.pick(tree, "d")
        if node and len(node[1]) > 1:
            if self.rng.random() < 0.5:
                self.rng.shuffle(node[1])
            else:
                at = self.rng.randrange(len(node[1]) - 1)
                node[1][at], node[1][at + 1] = node[1][at + 1], node[1][at]

    def swap_values(self, tree):
        pairs = [pair for node in self.of_kind(tree, "d") for pair in node[1]]
        if len(pairs) > 1:
            first, second = self.rng.sample(pairs, 2)
            first[1], second[1] = second[1], first[1]

    def replace_value(self, tree):
        pairs = [pair for node in self.of_kind(tree, "d") for pair in node[1]]
        if pairs:
            pair = self.rng.choice(pairs)
            pair[1] = (copy.deepcopy(self.rng.choice(nodes(tree)[1:]))
                       if self.rng.random() < 0.5 else self.random_value())

    def move_pair(self, tree):
        dictionaries = self.of_kind(tree, "d")
        source = self.rng.choice(dictionaries)
        if source[1]:
            pair = source[1].pop(self.rng.randrange(len(source[1])))
            target = self.rng.choice([node for node in dictionaries if node is not pair[1]])
            if any(node is target for node in nodes(pair[1])):
                target = source
            target[1].insert(self.rng.randrange(len(target[1]) + 1), pair)

    def repeat_pair(self, tree):
        node = self.pick(tree, "d")
        if node and node[1]:
            pair = copy.deepcopy(self.rng.choice(node[1]))
            node[1].insert(self.rng.randrange(len(node[1]) + 1), pair)

    def edit_list(self, tree):
        node = self.pick(tree, "l")
        if node and node[1]:
            at = self.rng.randrange(len(node[1]))
            if self.rng.random() < 0.5:
                del node[1][at]
            else:
                node[1].insert(at, copy.deepcopy(node[1][at]))

    def mutant(self, seed):
        tree = copy.deepcopy(seed)
        functions, weights = zip(*self.operations)
        for _ in range(self.rng.choice([1, 1, 1, 2, 2, 3])):
            self.rng.choices(functions, weights)[0](tree)
        data = encode(tree)
        if self.rng.random() < 0.05:
            at = self.rng.randrange(len(data))
            data = data[:at] + bytes([self.rng.choice(BYTES)]) + data[at + 1:]
        return data


def libtorrent_view(path):
    """What libtorrent reads from the file, or None when it refuses it."""
    try:
        info = lt.torrent_info(path)
    except RuntimeError:
        return None
    hashes = info.info_hashes()
    files = info.files()
    v2 = hashes.has_v2()
    return {
        "v1": str(hashes.v1) if hashes.has_v1() else "",
        "v2": str(hashes.v2) if v2 else "",
        "private": info.priv(),
        "comment": info.comment(),
        "name": info.name(),
        "piece length": info.piece_length(),
        "pieces": hashlib.sha1(b"".join(info.hash_for_piece(piece) for piece in
                                        range(info.num_pieces()))).hexdigest()
                  if hashes.has_v1() else info.num_pieces(),
        "files": [(files.file_path(i), files.file_size(i), files.file_flags(i),
                   files.symlink(i) if files.file_flags(i) & files.flag_symlink else "",
                   str(files.root(i)) if v2 else "")
                  for i in range(files.num_files())],
    }


def renamed(view, name):
    """`view` with its root folder called `name`."""
    old = view["name"]
    files = []
    for path, *rest in view["files"]:
        if path == old:
            path = name
        elif path.startswith(old + os.sep):
            path = name + path[len(old):]
        files.append((path, *rest))
    return dict(view, name=name, files=files)


def info_differences(before, after):
    return sorted(key for key in before
                  if key not in ("v1", "v2", "comment") and before[key] != after[key])


def make_seeds(root):
    """The torrents the mutants start from, as (name, bytes)."""
    made = [(name, path) for name, path, _ in make_all(root)]
    paths = dict(made)
    folder = os.path.join(root, "Папка")

    def path(name):
        return os.path.join(root, name + ".torrent")

    with_mktorrent(folder, path("mktorrent-folder"))
    made.append(("mktorrent-folder", path("mktorrent-folder")))
    rewrite(paths["lt-hybrid-folder"], path("hybrid-private-source"),
            info=[(b"source", b"PRIVATE-TRACKER"), (b"private", 1)])
    made.append(("hybrid-private-source", path("hybrid-private-source")))
    with_libtorrent(folder, path("lt-v1-folder-private"), lt.create_torrent.v1_only)
    rewrite(path("lt-v1-folder-private"), path("lt-v1-folder-private"), info=[(b"private", 1)])
    made.append(("lt-v1-folder-private", path("lt-v1-folder-private")))
    seeds = []
    for name, file in made:
        with open(file, "rb") as source:
            tree = parse(source.read())
        # The makers write the current time; a fixed one makes every run mutate the same bytes.
        for pair in tree[1]:
            if pair[0] == b"creation date":
                pair[1] = ["i", b"1700000000"]
        seeds.append((name, encode(tree)))

    hybrid = parse(seeds[[name for name, _ in seeds].index("lt-hybrid-folder")][1])
    v1 = parse(seeds[[name for name, _ in seeds].index("lt-v1-folder")][1])

    # The hybrid's v1 half alone: pad files with their "attr" in a v1 torrent.
    padded = copy.deepcopy(hybrid)
    padded[1] = [pair for pair in padded[1] if pair[0] != b"piece layers"]
    info_of(padded)[1] = [pair for pair in info_of(padded)[1]
                          if pair[0] not in (b"file tree", b"meta version")]
    seeds.append(("pad-files-v1", encode(padded)))

    # Keys in the reverse of their sorted order, inside the info and outside.
    unsorted = copy.deepcopy(v1)
    unsorted[1].reverse()
    info_of(unsorted)[1].reverse()
    info_of(unsorted)[1].insert(1, [b"source", ["s", b"TRACKER"]])
    seeds.append(("unsorted", encode(unsorted)))

    # Names that are not UTF-8 and no "encoding" to say what they are.
    foreign = copy.deepcopy(v1)
    info = info_of(foreign)
    for key, value in info[1]:
        if key == b"name":
            value[1] = "Папка".encode("cp1251")
        if key == b"files":
            first_path = next(item for name, item in value[1][0][1] if name == b"path")
            first_path[1][-1][1] = b"caf\xe9.txt"
    seeds.append(("not-utf8-names", encode(foreign)))

    # The spellings of names that readers prefer, beside the plain ones.
    spelled = copy.deepcopy(v1)
    info = info_of(spelled)
    info[1].append([b"name.utf-8", ["s", "Папка-utf8".encode()]])
    for entry in next(value for key, value in info[1] if key == b"files")[1]:
        plain = next(value for key, value in entry[1] if key == b"path")
        entry[1].append([b"path.utf-8", copy.deepcopy(plain)])
        entry[1].append([b"sha1", ["s", b"\x11" * 20]])
    info[1].sort()
    seeds.append(("utf8-spellings", encode(spelled)))

    # Info dictionaries beside the one that libtorrent reads (the first top-level "info"): we show
    # the hash of the last one, a save keeps libtorrent's.
    other_info = copy.deepcopy(info_of(v1))
    other_info[1] = [pair for pair in other_info[1] if pair[0] not in (b"files", b"name")]
    other_info[1].append([b"private", ["i", b"1"]])
    repeated = copy.deepcopy(v1)
    repeated[1].append([b"info", copy.deepcopy(other_info)])
    seeds.append(("repeated-info", encode(repeated)))
    nested = copy.deepcopy(v1)
    nested[1].append([b"x-other", ["d", [[b"info", copy.deepcopy(other_info)]]]])
    seeds.append(("nested-info", encode(nested)))

    # An info under a key in another letter case after it, a value nested deeper than the lenient
    # walk goes, encodings named inside the info, a repeated web seed (clients read the first).
    def folder_info(name, path, pieces=b"\x11" * 20, extra=b""):
        return (b"d5:filesld6:lengthi1e4:pathl1:" + path + b"eee" + extra + b"4:name1:" + name +
                b"12:piece lengthi16384e6:pieces" + str(len(pieces)).encode() + b":" + pieces +
                b"e")
    seeds.append(("info-and-INFO", b"d4:info" + folder_info(b"a", b"x") + b"4:INFO" +
                  folder_info(b"b", b"y") + b"e"))
    seeds.append(("deep-value", b"d4:infod6:lengthi20000e4:name1:a12:piece lengthi16384e"
                  b"6:pieces40:" + b"\x11" * 40 + b"1:x" + b"l" * 18 + b"e" * 18 + b"ee"))
    seeds.append(("encoding-in-info",
                  b"d4:info" + folder_info(b"a", b"x", extra=b"8:encoding4:ansi") + b"e"))
    seeds.append(("repeated-web-seed", b"d4:info" + folder_info(b"a", b"x") +
                  b"8:url-list10:http://A/x8:url-list10:http://B/xe"))

    # Keys that the lenient reader applies wherever they stand, outside the info and in nested
    # dictionaries inside it.
    pieces = b"\x5a" * 40
    seeds.append(("outside-private",
                  b"d4:infod6:lengthi20000e4:name1:c12:piece lengthi16384e6:pieces40:" + pieces +
                  b"e1:xd7:privatei1eee"))
    seeds.append(("outside-length",
                  b"d1:ad6:lengthi1ee8:announce10:http://a/x4:infod5:filesld6:lengthi20000e"
                  b"4:pathl1:feee4:name1:d12:piece lengthi16384e6:pieces20:" + pieces[:20] +
                  b"ee"))
    seeds.append(("nested-in-info",
                  b"d7:comment1:c4:infod6:lengthi30000e4:name3:one12:piece lengthi16384e"
                  b"6:pieces40:" + pieces + b"7:privatei0e1:xd4:name5:other6:lengthi5e"
                  b"7:privatei1eeee"))
    return seeds


class MutatedSavesPeersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = cls.enterClassContext(tempfile.TemporaryDirectory())
        cls.seeds = make_seeds(cls.folder)

    def dump(self, path):
        result = subprocess.run([os.path.join(BUILD_DIR, "tools", "torrent_dump"), path],
                                capture_output=True, check=False)
        return result.returncode, json.loads(result.stdout) if result.returncode == 0 else None

    def save(self, path, out, *edits):
        if os.path.exists(out):
            os.remove(out)
        return subprocess.run([os.path.join(BUILD_DIR, "tools", "torrent_dump"), path, "--write",
                               out, *edits], capture_output=True, check=False).returncode

    def loads_alone(self, path, info):
        alone = path + ".info"
        with open(alone, "wb") as target:
            target.write(b"d4:info" + info + b"e")
        return self.dump(alone)[0] == 0

    def check_mutant(self, path, view, record, rebuilt):
        """The faults of the saves of one mutant, as (kind, detail)."""
        faults = []
        out = path + ".saved"
        with open(path, "rb") as source:
            data = source.read()
        info = None if rebuilt else dict(StrictBencode(data).pairs()[::-1])[b"info"]

        def saved(label, *edits, written=info):
            """`written`: the info dictionary that the saved file must hold."""
            code = self.save(path, out, *edits)
            if code != 0:
                # A rebuilt info may hold what no client takes (a file without a path), and an
                # info that loads only with values read from outside it, or that the lenient
                # reader takes otherwise once edited (a key it reads as empty puts it out of
                # step), would be written as a file that does not load: the save refuses them.
                if not (code == 2 and (rebuilt or not self.loads_alone(path, written))):
                    faults.append((label + ": save refused", "exit %d" % code))
                return None
            after = libtorrent_view(out)
            if after is None:
                faults.append((label + ": libtorrent refuses the saved file", ""))
            elif not rebuilt:
                with open(out, "rb") as source:
                    if dict(StrictBencode(source.read()).pairs()[::-1])[b"info"] != written:
                        faults.append((label + ": the info is not edited so", ""))
            return after

        for label, edits in [("no edit", ()), ("comment", ("--comment", NEW_COMMENT))]:
            after = saved(label, *edits)
            if after is None or rebuilt:
                continue
            if (after["v1"], after["v2"]) != (view["v1"], view["v2"]):
                faults.append((label + ": info hash changed", "v1 %s -> %s, v2 %s -> %s" % (
                    view["v1"], after["v1"], view["v2"], after["v2"])))
            if after["private"] != view["private"]:
                faults.append((label + ": private flag changed", ""))
            if edits and after["comment"] != NEW_COMMENT:
                faults.append((label + ": libtorrent does not see it", after["comment"]))

        # The check box as the window shows it, turned over.
        checked = record["isPrivate"] != 1
        after = saved("private", "--private", "1" if checked else "0",
                      written=info and edited_info(info, private=checked))
        if after is not None and not rebuilt:
            if after["private"] != checked:
                faults.append(("private: libtorrent does not see it", ""))
            if info_differences(view, after) not in ([], ["private"]):
                faults.append(("private: more changed", str(info_differences(view, after))))

        if record["multiFile"] == 1:
            after = saved("name", "--name", NEW_NAME,
                          written=info and edited_info(info, name=NEW_NAME.encode()))
            if after is not None and not rebuilt:
                expected = renamed(view, NEW_NAME)
                if after["name"] != NEW_NAME:
                    faults.append(("name: libtorrent does not see it", after["name"]))
                elif info_differences(expected, after):
                    faults.append(("name: more changed", str(info_differences(expected, after))))
        return faults

    def test_saves_of_mutated_torrents_change_only_what_was_edited(self):
        rng = random.Random(SEED)
        mutator = Mutator(rng)
        trees = [(name, parse(data)) for name, data in self.seeds]
        counts = collections.Counter()
        faults = collections.defaultdict(list)
        seen = set()
        path = os.path.join(self.folder, "mutant.torrent")
        for index in range(MUTANTS):
            name, tree = trees[index % len(trees)]
            data = encode(tree) if index < len(trees) else mutator.mutant(tree)
            digest = hashlib.sha1(data).digest()
            if digest in seen:
                counts["repeated"] += 1
                continue
            seen.add(digest)
            counts["tried"] += 1
            with open(path, "wb") as target:
                target.write(data)
            view = libtorrent_view(path)
            if view is None:
                continue
            counts["libtorrent accepts"] += 1
            code, record = self.dump(path)
            if code not in (0, 1):
                faults["load: exit %d" % code].append((index, name, "", data))
            if code != 0:
                continue
            counts["we load"] += 1
            if view["v1"] and record["infoHash"] != view["v1"] and not shows_another_hash(data):
                # Two readers that see two torrents: no save can keep what libtorrent read.
                # Beside other info dictionaries, or deeper than the walk goes, the hash shown
                # may be another by design; the saves must still keep libtorrent's.
                faults["load: another info dictionary than libtorrent's"].append(
                    (index, name, record["infoHash"], data))
                continue
            rebuilt = rebuilt_on_purpose(data, record)
            counts["rebuilt on purpose" if rebuilt else "kept"] += 1
            for kind, detail in self.check_mutant(path, view, record, rebuilt):
                faults[kind].append((index, name, detail, data))

        failing = len({case[0] for cases in faults.values() for case in cases})
        summary = "mutants: %s, failing %d; faults: %s" % (
            ", ".join("%s %d" % item for item in counts.items()), failing,
            ", ".join("%s %d" % (kind, len(cases)) for kind, cases in sorted(faults.items()))
            or "none")
        print(summary, file=sys.stderr)
        if FAILURES_DIR:
            os.makedirs(FAILURES_DIR, exist_ok=True)
            for name in os.listdir(FAILURES_DIR):
                if name.endswith(".torrent"):
                    os.remove(os.path.join(FAILURES_DIR, name))
            for cases in faults.values():
                for index, name, _, data in cases[:20]:
                    with open(os.path.join(FAILURES_DIR, "%05d-%s.torrent" % (index, name)),
                              "wb") as target:
                        target.write(data)
        self.assertGreater(counts["kept"], MUTANTS // 10, summary)
        report = [summary] + ["%s: mutant %d of %s %s %r" % (kind, index, name, detail,
                                                             data[:200])
                              for kind, cases in sorted(faults.items())
                              for index, name, detail, data in cases[:3]]
        if faults:
            self.fail("\n".join(report))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--mutants", type=int, default=MUTANTS)
    parser.add_argument("--seed", type=int, default=SEED)
    parser.add_argument("--failures-dir", help="where the failing mutants are kept")
    arguments, rest = parser.parse_known_args()
    BUILD_DIR = arguments.build_dir
    MUTANTS = arguments.mutants
    SEED = arguments.seed
    FAILURES_DIR = arguments.failures_dir
    unittest.main(argv=[sys.argv[0]] + rest)
