#!/usr/bin/env python3
"""Prints the working folder that a Windows shortcut (.lnk) starts its
program in, or nothing when it names none: the shell link format's
WORKING_DIR string, after the header, the target's ID list and the link
information (Microsoft's [MS-SHLLINK])."""
import struct
import sys

HAS_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80


def working_folder(data):
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, 0x14)
    offset = header_size
    if flags & HAS_TARGET_ID_LIST:
        id_list_size, = struct.unpack_from("<H", data, offset)
        offset += 2 + id_list_size
    if flags & HAS_LINK_INFO:
        link_info_size, = struct.unpack_from("<I", data, offset)
        offset += link_info_size
    width = 2 if flags & IS_UNICODE else 1
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & flag:
            continue
        count, = struct.unpack_from("<H", data, offset)
        offset += 2
        text = data[offset:offset + count * width]
        offset += count * width
        if flag == HAS_WORKING_DIR:
            # Some writers count the string's terminating NUL.
            return text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
    return ""


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as link:
        print(working_folder(link.read()))
