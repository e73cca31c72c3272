#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) points at, one "key: value" a line: the target's
path, its working folder ("Start in"), its arguments and icon, as far as the shortcut holds
them. For the package check, which compares the working folder with the install folder."""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = 0x10, 0x20, 0x40, 0x80


def read(path):
    data = open(path, "rb").read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError(f"{path} is not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    info = {}
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, offset)
        local_flags, = struct.unpack_from("<I", data, offset + 8)
        base_offset, = struct.unpack_from("<I", data, offset + 16)
        if local_flags & 1:  # VolumeIDAndLocalBasePath
            end = data.index(b"\0", offset + base_offset)
            info["target"] = data[offset + base_offset:end].decode("latin-1")
            if header >= 0x24:
                unicode_offset, = struct.unpack_from("<I", data, offset + 28)
                info["target"] = utf16z(data, offset + unicode_offset)
        offset += size
    for flag, key in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"),
                      (HAS_WORKING_DIR, "working-folder"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, offset)
            offset += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[offset:offset + count * width]
            # Some writers count the closing NUL too.
            info[key] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            offset += count * width
    return info


def utf16z(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le")


if __name__ == "__main__":
    for key, value in read(sys.argv[1]).items():
        print(f"{key}: {value}")
