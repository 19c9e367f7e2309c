"""What the peer checks share: content of known bytes, and a libtorrent session that checks a
torrent against its content."""

import hashlib
import os
import time

import libtorrent as lt


def patterned(size, seed):
    block = hashlib.sha256(str(seed).encode()).digest() * 2048
    return (block * (size // len(block) + 1))[:size]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as stream:
        stream.write(data)


def assert_libtorrent_seeds(test, torrent, save_path, paths=None):
    """A session pointed at the content checks every piece and finds it valid. `paths` (lists of
    components, one a file) put back names that libtorrent would make unique: it renames files
    whose names differ only in case."""
    info = lt.torrent_info(torrent)
    for index, path in enumerate(paths or []):
        info.rename_file(index, os.path.join(*path))
    session = lt.session({
        "listen_interfaces": "127.0.0.1:0",
        "enable_dht": False, "enable_lsd": False,
        "enable_upnp": False, "enable_natpmp": False,
        "alert_mask": lt.alert.category_t.status_notification,
    })
    params = lt.add_torrent_params()
    params.ti = info
    params.save_path = save_path
    handle = session.add_torrent(params)
    deadline = time.monotonic() + 120
    checked = False
    while not checked and time.monotonic() < deadline:
        session.wait_for_alert(500)
        checked = any(isinstance(a, lt.torrent_checked_alert) for a in session.pop_alerts())
    test.assertTrue(checked, "libtorrent did not finish checking")
    status = handle.status()
    test.assertEqual(status.num_pieces, info.num_pieces())
    test.assertTrue(status.is_seeding)
