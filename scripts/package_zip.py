#!/usr/bin/env python3
"""Writes the release zip byte for byte the same on every run from the same inputs.

Usage: package_zip.py OUTPUT.zip TOP_FOLDER MTIME NAME=PATH...

Each NAME=PATH becomes TOP_FOLDER/NAME in the order given, with the time MTIME (seconds
since 1970, UTC) and fixed permissions, so that nothing of the machine or the moment of the
run reaches the archive. A NAME ending in .txt, and LICENSE and THIRD-PARTY-NOTICES, are
texts for Windows users: written with CRLF line ends, README.txt also with a UTF-8 byte order
mark, so that Notepad shows its Chinese part on every Windows 10 and 11.
"""
import sys
import time
import zipfile

TEXT_NAMES = {"LICENSE", "THIRD-PARTY-NOTICES"}


def windows_text(name: str, data: bytes) -> bytes:
    text = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    if name.endswith(".txt") and not text.startswith(b"\xef\xbb\xbf"):
        text = b"\xef\xbb\xbf" + text
    return text


def entry(path_in_zip: str, mtime: int, executable: bool) -> zipfile.ZipInfo:
    # Zip times have two-second steps and start in 1980.
    date_time = time.gmtime(max(mtime, 315532800))[:6]
    info = zipfile.ZipInfo(path_in_zip, date_time=date_time)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the permission bits below are read
    info.external_attr = (0o100755 if executable else 0o100644) << 16
    return info


def main(argv: list[str]) -> int:
    if len(argv) < 5:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    output, top, mtime = argv[1], argv[2], int(argv[3])
    with zipfile.ZipFile(output, "w") as archive:
        for item in argv[4:]:
            name, _, path = item.partition("=")
            with open(path, "rb") as source:
                data = source.read()
            if name.endswith(".txt") or name in TEXT_NAMES:
                data = windows_text(name, data)
            info = entry(f"{top}/{name}", mtime, name.endswith(".exe"))
            archive.writestr(info, data, compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
