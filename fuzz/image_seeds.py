#!/usr/bin/env python3
"""Writes small valid DDS and TGA files into a folder: the image target's first corpus, so its
runs start inside the readers instead of searching for their headers."""
import os
import struct
import sys


def dds(width, height, pixel_format, levels, data):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if levels > 1 else 0)
    header = struct.pack("<7I", 124, flags, height, width, 0, 0, levels) + bytes(44)
    caps = struct.pack("<4I", 0x1000 | (0x400008 if levels > 1 else 0), 0, 0, 0) + bytes(4)
    return b"DDS " + header + pixel_format + caps + data


def rgb_format(bits, r, g, b, a):
    flags = 0x40 | (0x1 if a else 0)
    return struct.pack("<8I", 32, flags, 0, bits, r, g, b, a)


def fourcc_format(code):
    return struct.pack("<2I4s5I", 32, 0x4, code, 0, 0, 0, 0, 0)


def tga(width, height, depth, descriptor, rle, pixels):
    image_type = 10 if rle else 2
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, depth,
                       descriptor) + pixels


def main(out):
    os.makedirs(out, exist_ok=True)
    seeds = {
        "dds_argb_2x2": dds(2, 2, rgb_format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 1,
                            bytes(range(16))),
        "dds_rgb565_3x1": dds(3, 1, rgb_format(16, 0xF800, 0x7E0, 0x1F, 0), 1, bytes(6)),
        "dds_dxt1_8x8_mips": dds(8, 8, fourcc_format(b"DXT1"), 4, bytes(range(32)) + bytes(24)),
        "dds_dxt5_4x4": dds(4, 4, fourcc_format(b"DXT5"), 1, bytes(range(16))),
        "tga_32_2x2": tga(2, 2, 32, 0x28, False, bytes(range(16))),
        "tga_rle_24_5x1": tga(5, 1, 24, 0, True, bytes([0x84, 1, 2, 3])),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
