#!/usr/bin/env python3
"""Writes src/common/gb18030_tables.h, the tables from which the program reads and writes the Chinese
code page (GB18030, GBK's superset), with glibc's GB18030 converter as the reference.

    python3 scripts/gen-gb18030-tables.py [OUTPUT]

Runs on Linux with glibc (about half a minute). It asks glibc's iconv, through ctypes, for the character
of every two-byte code and every four-byte code and for the bytes of every character, folds the answers
into the rows that src/common/gb18030.cpp reads, then reads every code and writes every character the
way that file does, from the rows alone, and stops without writing anything when one answer differs
from glibc's. The output is checked in: rerun this after a change of glibc, and review the diff."""

import bisect
import ctypes
import ctypes.util
import pathlib
import platform
import sys

TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))  # a two-byte code's second byte
TWO_BYTE_COUNT = 126 * len(TRAILS)
FOUR_BYTE_COUNT = 126 * 10 * 126 * 10
BMP_FOUR_BYTE_END = 39420  # the four-byte codes up to 8431A439 stand for characters of the BMP
SUPPLEMENTARY_FIRST = 189000  # 90308130 is U+10000; beyond it each code is the next character


class Converter:
    """One direction of glibc's iconv, converting whole buffers; None when iconv stops anywhere."""

    def __init__(self, libc, to, source):
        self.libc = libc
        self.cd = libc.iconv_open(to, source)
        if self.cd == ctypes.c_void_p(-1).value:
            sys.exit(f"glibc has no converter from {source.decode()} to {to.decode()}")
        self.buffer = ctypes.create_string_buffer(1 << 16)

    def __call__(self, data):
        self.libc.iconv(self.cd, None, None, None, None)
        source, source_left = ctypes.c_char_p(data), ctypes.c_size_t(len(data))
        target, target_left = ctypes.cast(self.buffer, ctypes.c_char_p), ctypes.c_size_t(len(self.buffer))
        result = self.libc.iconv(self.cd, ctypes.byref(source), ctypes.byref(source_left), ctypes.byref(target),
                                 ctypes.byref(target_left))
        if result == ctypes.c_size_t(-1).value or source_left.value:
            return None
        return self.buffer.raw[:len(self.buffer) - target_left.value]


def open_glibc():
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    pointer = ctypes.POINTER
    libc.iconv.argtypes = [ctypes.c_void_p, pointer(ctypes.c_char_p), pointer(ctypes.c_size_t),
                           pointer(ctypes.c_char_p), pointer(ctypes.c_size_t)]
    libc.gnu_get_libc_version.restype = ctypes.c_char_p
    version = libc.gnu_get_libc_version().decode()
    return Converter(libc, b"UTF-32LE", b"GB18030"), Converter(libc, b"GB18030", b"UTF-32LE"), version


def two_byte_code(index):
    return bytes([0x81 + index // len(TRAILS), TRAILS[index % len(TRAILS)]])


def four_byte_code(linear):
    return bytes([0x81 + linear // 12600, 0x30 + linear // 1260 % 10, 0x81 + linear // 10 % 126, 0x30 + linear % 10])


def characters(utf32):
    return [int.from_bytes(utf32[at:at + 4], "little") for at in range(0, len(utf32), 4)]


def decode_all(decode, codes):
    """The character of each code, or None: a chunk at a time, one at a time where a chunk fails."""
    found = []
    for start in range(0, len(codes), 1260):
        chunk = codes[start:start + 1260]
        whole = decode(b"".join(chunk))
        if whole is not None and len(whole) == 4 * len(chunk):
            found += characters(whole)
            continue
        for code in chunk:
            one = decode(code)
            if one is not None and len(one) != 4:
                sys.exit(f"glibc reads {code.hex()} as {len(one) // 4} characters")
            found.append(None if one is None else characters(one)[0])
    return found


def split_codes(data):
    codes, at = [], 0
    while at < len(data):
        length = 1 if data[at] < 0x80 else 4 if 0x30 <= data[at + 1] <= 0x39 else 2
        codes.append(data[at:at + length])
        at += length
    return codes


def encode_all(encode):
    """The bytes glibc writes for every character but the surrogates, or None where it has none."""
    chars = [c for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF]
    found = {}
    for start in range(0, len(chars), 256):
        chunk = chars[start:start + 256]
        whole = encode(b"".join(c.to_bytes(4, "little") for c in chunk))
        codes = split_codes(whole) if whole is not None else []
        if len(codes) == len(chunk):
            found.update(zip(chunk, codes))
        else:
            found.update((c, encode(c.to_bytes(4, "little"))) for c in chunk)
    return found


class Tables:
    """The rows of the generated header, read the way gb18030.cpp reads them."""

    def __init__(self, two_byte, four_byte):
        self.two_byte = [c if c is not None and c < 0x10000 else 0 for c in two_byte]
        self.beyond_bmp = [(two_byte_code(i), c) for i, c in enumerate(two_byte) if c is not None and c >= 0x10000]
        self.ranges, self.singles = fold_ranges(four_byte[:BMP_FOUR_BYTE_END])
        self.by_character = {c: two_byte_code(i) for i, c in enumerate(self.two_byte) if c}
        self.by_character.update((c, code) for code, c in self.beyond_bmp)

    def decode_four(self, linear):
        for single_linear, character in self.singles:
            if single_linear == linear:
                return character
        at = bisect.bisect_right(self.ranges, linear, key=lambda r: r[0]) - 1
        if at >= 0 and linear - self.ranges[at][0] < self.ranges[at][2]:
            return self.ranges[at][1] + linear - self.ranges[at][0]
        if SUPPLEMENTARY_FIRST <= linear < SUPPLEMENTARY_FIRST + 0x100000:
            return 0x10000 + linear - SUPPLEMENTARY_FIRST
        return None

    def encode(self, character):
        if character < 0x80:
            return bytes([character])
        if character in self.by_character:
            return self.by_character[character]
        for linear, single in self.singles:
            if single == character:
                return four_byte_code(linear)
        if character >= 0x10000:
            return four_byte_code(SUPPLEMENTARY_FIRST + character - 0x10000)
        at = bisect.bisect_right(self.ranges, character, key=lambda r: r[1]) - 1
        if at >= 0 and character - self.ranges[at][1] < self.ranges[at][2]:
            return four_byte_code(self.ranges[at][0] + character - self.ranges[at][1])
        return None


def fold_ranges(bmp_four_byte):
    """Runs of four-byte codes whose characters follow one another, in the order of both the codes and the
    characters; a run that breaks the order of the characters becomes a single pair instead."""
    runs = []
    for linear, character in enumerate(bmp_four_byte):
        if character is None:
            continue
        last = runs[-1] if runs else None
        if last and last[0] + last[2] == linear and last[1] + last[2] == character:
            last[2] += 1
        else:
            runs.append([linear, character, 1])
    ranges, singles = [], []
    for at, run in enumerate(runs):
        follows = not ranges or ranges[-1][1] + ranges[-1][2] <= run[1]
        precedes = at + 1 == len(runs) or run[1] + run[2] <= runs[at + 1][1]
        if follows and precedes:
            ranges.append(tuple(run))
        elif run[2] == 1:
            singles.append((run[0], run[1]))
        else:
            sys.exit(f"a run of {run[2]} four-byte codes from {four_byte_code(run[0]).hex()} is out of order")
    return ranges, singles


def check(tables, two_byte, four_byte, encoded):
    for index, character in enumerate(two_byte):
        if character is None:
            sys.exit(f"glibc has no character for {two_byte_code(index).hex()}; the table has no room for that")
    for linear, character in enumerate(four_byte):
        if tables.decode_four(linear) != character:
            sys.exit(f"the rows read {four_byte_code(linear).hex()} unlike glibc")
    for character, code in encoded.items():
        if tables.encode(character) != code:
            sys.exit(f"the rows write U+{character:04X} unlike glibc")


def c_hex(value, digits):
    return f"0x{value:0{digits}X}"


def render(tables, version):
    lines = [
        f"// Generated by scripts/gen-gb18030-tables.py from glibc {version}'s GB18030 converter; do not edit.",
        "// The Chinese code page as the program reads and writes it: src/common/gb18030.cpp says how.",
        "#pragma once", "", "#include <array>", "#include <cstdint>", "",
        "namespace common::gb18030 {", "",
        "// A two-byte code whose character lies beyond the BMP, where the two-byte table has no room.",
        "struct TwoByteBeyondBmp {", "    std::uint16_t code;", "    char32_t character;", "};", "",
        "// Four-byte codes `count` in a row, from the one numbered `first`, stand for as many characters in a",
        "// row from `character`. A code's number counts from 81308130: ((b1 - 0x81) * 10 + b2 - 0x30) * 1260 +",
        "// (b3 - 0x81) * 10 + b4 - 0x30.",
        "struct FourByteRange {", "    std::uint32_t first;", "    char32_t character;", "    std::uint32_t count;",
        "};", "",
        "// A four-byte code and its character that stand out of the order of the ranges.",
        "struct FourByteSingle {", "    std::uint32_t code;", "    char32_t character;", "};", "",
        "// clang-format off",
        "// The BMP character of each two-byte code, a row of 190 per lead byte 81..FE (trail bytes 40..7E and",
        "// 80..FE); 0 where it lies beyond the BMP.",
        f"inline constexpr std::array<std::uint16_t, {TWO_BYTE_COUNT}> kTwoByte = {{",
    ]
    for lead in range(126):
        row = tables.two_byte[lead * len(TRAILS):(lead + 1) * len(TRAILS)]
        lines.append(f"    // {0x81 + lead:02X}")
        for at in range(0, len(row), 10):
            lines.append("    " + " ".join(c_hex(c, 4) + "," for c in row[at:at + 10]))
    lines += ["};", "",
              f"inline constexpr std::array<TwoByteBeyondBmp, {len(tables.beyond_bmp)}> kTwoByteBeyondBmp = {{{{"]
    lines += [f"    {{{c_hex(int.from_bytes(code, 'big'), 4)}, {c_hex(c, 5)}}}," for code, c in tables.beyond_bmp]
    lines += ["}};", "", f"inline constexpr std::array<FourByteRange, {len(tables.ranges)}> kFourByteRanges = {{{{"]
    for first, character, count in tables.ranges:
        lines.append(f"    {{{first:6}, {c_hex(character, 4)}, {count:5}}},  // {four_byte_code(first).hex().upper()}")
    lines += ["}};", "", f"inline constexpr std::array<FourByteSingle, {len(tables.singles)}> kFourByteSingles = {{{{"]
    lines += [f"    {{{linear:6}, {c_hex(c, 4)}}},  // {four_byte_code(linear).hex().upper()}"
              for linear, c in tables.singles]
    lines += ["}};", "// clang-format on", "", "}  // namespace common::gb18030", ""]
    return "\n".join(lines)


def main():
    if platform.system() != "Linux":
        sys.exit("the reference is glibc's converter: run this on Linux")
    output = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                          pathlib.Path(__file__).resolve().parent.parent / "src/common/gb18030_tables.h")
    decode, encode, version = open_glibc()
    two_byte = decode_all(decode, [two_byte_code(i) for i in range(TWO_BYTE_COUNT)])
    four_byte = decode_all(decode, [four_byte_code(i) for i in range(FOUR_BYTE_COUNT)])
    tables = Tables(two_byte, four_byte)
    check(tables, two_byte, four_byte, encode_all(encode))
    output.write_text(render(tables, version))
    print(f"{output}: {len(tables.two_byte)} two-byte codes, {len(tables.beyond_bmp)} beyond the BMP, "
          f"{len(tables.ranges)} four-byte ranges, {len(tables.singles)} single four-byte codes (glibc {version})")


if __name__ == "__main__":
    main()
