"""Writes a zip anew with the same members and bytes, but nothing of the
machine, the time or the user that made it: the members in the order of
their names, each with the time SOURCE_DATE_EPOCH (UTC), no owners,
modes or extra fields, compressed with deflate at level 9.

usage: normalise_zip.py ZIP  (rewritten in place)
"""
import os
import sys
import time
import zipfile

FILE_ATTRIBUTES = 0x20  # MS-DOS "archive", as Windows' own zips have it
FOLDER_ATTRIBUTES = 0x10


def main(path):
    stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))
    date_time = (max(stamp.tm_year, 1980),) + tuple(stamp[1:6])
    with zipfile.ZipFile(path) as source:
        members = [(info, source.read(info)) for info in source.infolist()]
    members.sort(key=lambda member: member[0].filename.encode())
    temporary = path + ".new"
    with zipfile.ZipFile(temporary, "w") as target:
        for info, data in members:
            entry = zipfile.ZipInfo(info.filename, date_time)
            entry.create_system = 0
            if info.is_dir():
                entry.external_attr = FOLDER_ATTRIBUTES
                target.writestr(entry, b"", compress_type=zipfile.ZIP_STORED)
            else:
                entry.external_attr = FILE_ATTRIBUTES
                target.writestr(entry, data, compress_type=zipfile.ZIP_DEFLATED,
                                compresslevel=9)
    os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    main(sys.argv[1])
