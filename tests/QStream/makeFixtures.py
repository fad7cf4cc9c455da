#!/usr/bin/env python3
"""Makes the gzip and xz fixtures of the stream tests in the folder given as the argument.

Plain inputs are generated here (deterministic); packed files are made by the real gzip and xz
tools, except the gzip headers with FEXTRA, FCOMMENT and FHCRC, which gzip never writes and are
built here with zlib. Damaged files are cut or altered copies of good ones. Each packed fixture
has a line in manifest.txt: name, the plain file it decodes to (or "-" for none), and the error
expected of the stream: "ok", or the number of the LSError code.
"""
import os
import struct
import subprocess
import sys
import zlib

OK = "ok"
BAD_FILE = "2"         # LSBadFile: CRC, corrupt data
STRUCTURE = "3"        # LSStructure: ends early, reserved flags
UNSUPPORTED = "4"      # LSUnsupportedFormat


def words(seed, count):
    """Deterministic text of `count` words (a linear congruential generator, not `random`)."""
    vocabulary = [b"alpha", b"bank", b"copy", b"data", b"entry", b"file", b"game", b"header",
                  b"install", b"stream", b"window", b"zlib", b"\xc4\x8desk\xc3\xbd", b"\n"]
    state = seed
    out = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(vocabulary[(state >> 16) % len(vocabulary)])
    return b" ".join(out)


def noise(seed, size):
    state = seed
    out = bytearray()
    for _ in range(size):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) & 0xFF)
    return bytes(out)


def tool(args, data):
    return subprocess.run(args, input=data, stdout=subprocess.PIPE, check=True).stdout


def gzip_member(data, flags=0, extra=b"", name=b"", comment=b""):
    """One member built by hand, for the header fields gzip itself never writes."""
    header = bytearray(b"\x1f\x8b\x08") + bytes([flags]) + b"\x00\x00\x00\x00\x00\x03"
    if flags & 4:
        header += struct.pack("<H", len(extra)) + extra
    if flags & 8:
        header += name + b"\x00"
    if flags & 16:
        header += comment + b"\x00"
    if flags & 2:
        header += struct.pack("<H", zlib.crc32(bytes(header)) & 0xFFFF)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = packer.compress(data) + packer.flush()
    return bytes(header) + body + struct.pack("<II", zlib.crc32(data), len(data) & 0xFFFFFFFF)


def flip(data, at):
    out = bytearray(data)
    out[at] ^= 0xFF
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {}
    manifest = []

    text = words(7, 60000)          # about 330 KB: several 64 KB windows
    part1 = words(11, 3000)
    part2 = noise(13, 70000)        # hardly compressible
    small = b"The quick brown fox\n"
    files["text.txt"] = text
    files["parts.bin"] = part1 + part2
    files["small.txt"] = small
    files["empty.txt"] = b""
    files["small-twice.txt"] = small + small

    def packed(name, data, plain, error):
        files[name] = data
        manifest.append("%s %s %s" % (name, plain, error))

    gz_text = tool(["gzip", "-c", "-n", "-9"], text)
    packed("text.txt.gz", gz_text, "text.txt", OK)
    packed("parts.gz", tool(["gzip", "-c", "-n"], part1) + tool(["gzip", "-c", "-n", "-1"], part2), "parts.bin", OK)
    packed("empty.gz", tool(["gzip", "-c", "-n"], b""), "empty.txt", OK)
    packed("plain-not-gzip.gz", text, "text.txt", OK)
    packed("zero-bytes.gz", b"", "empty.txt", OK)
    packed("trailing-zeros.gz", tool(["gzip", "-c", "-n"], small) + b"\x00" * 8, "small.txt", OK)
    packed("extra.gz", gzip_member(small, flags=4, extra=b"AB\x04\x00data"), "small.txt", OK)
    packed("comment.gz", gzip_member(small, flags=8 | 16, name=b"small.txt", comment=b"a comment"), "small.txt", OK)
    packed("header-crc.gz", gzip_member(small, flags=2 | 4 | 8 | 16, extra=b"xy", name=b"n", comment=b"c"),
           "small.txt", OK)
    packed("mixed-members.gz", gzip_member(small, flags=16, comment=b"first") + tool(["gzip", "-c", "-n"], small),
           "small-twice.txt", OK)
    bad_crc = bytearray(gz_text)
    bad_crc[-8] ^= 0x01
    packed("bad-crc.gz", bytes(bad_crc), "-", BAD_FILE)
    packed("flipped.gz", flip(gz_text, len(gz_text) // 2), "-", BAD_FILE)
    packed("truncated.gz", gz_text[: len(gz_text) // 2], "-", STRUCTURE)
    packed("truncated-trailer.gz", gz_text[:-3], "-", STRUCTURE)
    packed("truncated-header.gz", gz_text[:5], "-", STRUCTURE)
    packed("truncated-name.gz", gzip_member(small, flags=8, name=b"long-name.txt")[:14], "-", STRUCTURE)
    packed("bad-method.gz", b"\x1f\x8b\x07" + gz_text[3:], "-", UNSUPPORTED)
    packed("reserved-flags.gz", b"\x1f\x8b\x08\x20" + gz_text[4:], "-", STRUCTURE)

    # gzip -N keeps the original name and time in the header (FNAME).
    named_source = os.path.join(folder, "named.txt")
    with open(named_source, "wb") as f:
        f.write(small)
    packed("named.gz", subprocess.run(["gzip", "-c", "-N", named_source], stdout=subprocess.PIPE, check=True).stdout,
           "small.txt", OK)
    os.remove(named_source)

    xz_text = tool(["xz", "-c", "-6"], text)
    packed("text.txt.xz", xz_text, "text.txt", OK)
    packed("parts.xz", tool(["xz", "-c"], part1) + tool(["xz", "-c", "-0"], part2), "parts.bin", OK)
    packed("padded.xz", tool(["xz", "-c"], small) + b"\x00" * 4, "small.txt", OK)
    packed("empty.xz", tool(["xz", "-c"], b""), "empty.txt", OK)
    packed("zero-bytes.xz", b"", "empty.txt", OK)
    packed("text.lzma.xz", tool(["xz", "-c", "--format=lzma"], text), "text.txt", OK)
    packed("flipped.xz", flip(xz_text, len(xz_text) // 2), "-", BAD_FILE)
    packed("bad-check.xz", flip(xz_text, len(xz_text) - 40), "-", BAD_FILE)
    packed("truncated.xz", xz_text[: len(xz_text) // 2], "-", STRUCTURE)
    packed("truncated-index.xz", xz_text[:-6], "-", STRUCTURE)
    packed("not-xz.xz", small, "-", UNSUPPORTED)

    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
