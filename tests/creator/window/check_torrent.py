"""Loads a .torrent file with libtorrent and checks every piece digest against the content.

usage: check_torrent.py TORRENT SAVE_PATH
SAVE_PATH is the folder that holds the content as the torrent names it (the shared file, or the
top folder of a multi-file torrent). Prints what libtorrent read as one JSON object; exits 1 when
libtorrent refuses the file.
"""
import hashlib
import json
import os
import sys

import libtorrent as lt


def content_stream(info, save_path):
    files = info.files()
    for index in range(files.num_files()):
        with open(os.path.join(save_path, files.file_path(index)), 'rb') as content:
            while True:
                block = content.read(1 << 20)
                if not block:
                    break
                yield block


def pieces_match(info, save_path):
    length = info.piece_length()
    piece = bytearray()
    index = 0
    for block in content_stream(info, save_path):
        piece += block
        while len(piece) >= length:
            if hashlib.sha1(piece[:length]).digest() != info.hash_for_piece(index):
                return False
            del piece[:length]
            index += 1
    if piece:
        if hashlib.sha1(piece).digest() != info.hash_for_piece(index):
            return False
        index += 1
    return index == info.num_pieces()


def main():
    torrent, save_path = sys.argv[1], sys.argv[2]
    try:
        info = lt.torrent_info(torrent)
    except RuntimeError as error:
        print(json.dumps({'error': str(error)}))
        return 1
    files = info.files()
    print(json.dumps({
        'name': info.name(),
        'pieceLength': info.piece_length(),
        'pieceCount': info.num_pieces(),
        'files': [[files.file_path(i), files.file_size(i)] for i in range(files.num_files())],
        'trackers': [[tracker.url, tracker.tier] for tracker in info.trackers()],
        'comment': info.comment(),
        'creator': info.creator(),
        'private': info.priv(),
        'piecesMatch': pieces_match(info, save_path),
    }, ensure_ascii=False))
    return 0


if __name__ == '__main__':
    sys.exit(main())
