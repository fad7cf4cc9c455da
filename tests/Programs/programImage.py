#!/usr/bin/env python3
"""Reads back what Windows reads of the built programs.

    programImage.py SOURCE_DIR PROGRAM.exe...

For each program: its manifest (the RT_MANIFEST resource, found through the PE resource
directory) asks for administrator rights, names the common controls 6 and declares every Windows
version from Vista to 10 as supported; and no byte string of the program holds the absolute
source folder it was built from (as UTF-8 or UTF-16). Prints one line per finding; exits 1 when
there is any, 0 otherwise.
"""
import struct
import sys

# The supportedOS entries Windows knows, Vista to 10.
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10",
}
# What the manifest must keep besides.
KEPT = [
    'level="requireAdministrator"',
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
]
RT_MANIFEST = 24
# PE layout: the offset of the PE header's own offset, the optional header's data directories
# (PE32 and PE32+), the resource directory's index among them, a section header's size.
PE_OFFSET_AT = 0x3C
DATA_DIRECTORIES_AT = {0x10B: 96, 0x20B: 112}
RESOURCE_DIRECTORY = 2
SECTION_HEADER_SIZE = 40


def rva_to_offset(sections, rva):
    for address, size, raw in sections:
        if address <= rva < address + size:
            return raw + rva - address
    raise ValueError("RVA 0x%x lies in no section" % rva)


def first_entry(data, base, directory, wanted_id=None):
    """The offset field of a resource directory's entry: the first one, or the one of an id."""
    named, ids = struct.unpack_from("<HH", data, directory + 12)
    for i in range(named + ids):
        name, offset = struct.unpack_from("<II", data, directory + 16 + 8 * i)
        if wanted_id is None or (not name & 0x80000000 and name == wanted_id):
            return offset
    return None


def manifest(data):
    """The manifest's bytes, or None when the program has none."""
    pe = struct.unpack_from("<I", data, PE_OFFSET_AT)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    rva, _ = struct.unpack_from("<II", data, optional + DATA_DIRECTORIES_AT[magic] + 8 * RESOURCE_DIRECTORY)
    sections = []
    for i in range(count):
        header = optional + optional_size + SECTION_HEADER_SIZE * i
        virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
        sections.append((address, max(virtual_size, raw_size), raw))
    if rva == 0:
        return None
    base = rva_to_offset(sections, rva)
    # Three levels: type, name, language; the last entry points at the data entry.
    offset = first_entry(data, base, base, RT_MANIFEST)
    for _ in range(2):
        if offset is None or not offset & 0x80000000:
            return None
        offset = first_entry(data, base, base + (offset & 0x7FFFFFFF))
    if offset is None or offset & 0x80000000:
        return None
    data_rva, size = struct.unpack_from("<II", data, base + offset)
    start = rva_to_offset(sections, data_rva)
    return data[start:start + size]


def check(path, source_dir):
    findings = []
    with open(path, "rb") as f:
        data = f.read()
    text = manifest(data)
    if text is None:
        return ["%s: no manifest" % path]
    text = text.decode("utf-8").lower()
    for guid, version in SUPPORTED_OS.items():
        if 'supportedos id="%s"' % guid not in text:
            findings.append("%s: the manifest does not declare Windows %s (%s)" % (path, version, guid))
    for kept in KEPT:
        if kept.lower() not in text:
            findings.append("%s: the manifest lost %s" % (path, kept))
    folder = source_dir.rstrip("/")
    for encoding in ("utf-8", "utf-16-le"):
        found = data.find(folder.encode(encoding))
        if found >= 0:
            end = data.find(b"\0" if encoding == "utf-8" else b"\0\0", found)
            context = data[found:end if end > found else found + 120]
            findings.append("%s: the build path (%s) at offset %d: %s" %
                            (path, encoding, found, context.decode(encoding, "replace")))
    return findings


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    findings = []
    for path in sys.argv[2:]:
        findings += check(path, sys.argv[1])
    for finding in findings:
        print(finding)
    if not findings:
        print("%d programs: manifests declare Vista to 10, no build path" % (len(sys.argv) - 2))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
