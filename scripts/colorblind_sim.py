#!/usr/bin/env python3
"""Colour-vision check of Lumivar's liquids, in plain Python (no packages beyond the standard library).

  colorblind_sim.py palette [--source presentation/color_palettes.cpp]
      For the standard and the Kitty palette: the smallest CIE76 difference (ΔE*ab) between two
      liquids for normal vision and under simulated protanopia, deuteranopia and tritanopia, and
      the closest pairs under each.
  colorblind_sim.py simulate IN.png OUT.png [--vision deuteranopia|protanopia|tritanopia]
      Writes the screenshot as a dichromat sees it (default deuteranopia).

The simulation is the full-severity model of Machado, Oliveira and Fernandes (2009), applied
to linear RGB; differences are taken in CIELAB (D65).
"""
import argparse
import itertools
import math
import os
import re
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}
VISIONS = ("normal", "protanopia", "deuteranopia", "tritanopia")


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    return c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def simulate_linear(rgb, vision):
    m = MATRICES.get(vision)
    if not m:
        return rgb
    return tuple(min(max(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0), 1.0) for i in range(3))


def lab(srgb, vision="normal"):
    """CIELAB of an sRGB colour (channels 0..1) as seen with the given vision."""
    r, g, b = simulate_linear(tuple(to_linear(c) for c in srgb), vision)
    x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = f(x / 0.95047), f(y), f(z / 1.08883)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e76(a, b):
    return math.dist(a, b)


def read_palettes(source):
    """The palettes as the game draws them: {name: [(id, (r, g, b), label)]} from color_palettes.cpp."""
    text = open(source, encoding="utf-8").read()
    palettes = {}
    for name, body in re.findall(r"std::vector<UIColor>\s+(\w+)\(\)\s*\{(.*?)\n\}", text, re.S):
        entries = []
        for cid, rgb, label in re.findall(r"Entry\((\d+),\s*0x([0-9A-Fa-f]{6})\)[,\s]*(?://\s*(.*))?", body):
            value = int(rgb, 16)
            entries.append((int(cid), ((value >> 16) / 255, ((value >> 8) & 255) / 255, (value & 255) / 255),
                            label.strip()))
        if entries:
            palettes[name] = entries
    if not palettes:
        raise SystemExit(f"no palette found in {source}")
    return palettes


def palette_report(source):
    for name, entries in read_palettes(source).items():
        print(f"{name}: {len(entries)} colours")
        for vision in VISIONS:
            pairs = sorted((delta_e76(lab(a[1], vision), lab(b[1], vision)), a, b)
                           for a, b in itertools.combinations(entries, 2))
            closest = ", ".join(f"{a[0]} {a[2] or '?'} / {b[0]} {b[2] or '?'} {d:.1f}" for d, a, b in pairs[:3])
            print(f"  {vision:<13} min ΔE76 {pairs[0][0]:5.1f}   closest: {closest}")


# --- PNG, enough for the game's screenshots: 8-bit RGB or RGBA, not interlaced. ---

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat.append(chunk)
        elif kind == b"IEND":
            break
    if not header:
        raise SystemExit(f"{path}: no header")
    width, height, depth, color_type, _, _, interlace = header
    if depth != 8 or color_type not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    channels = 4 if color_type == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise SystemExit(f"{path}: unknown row filter {kind}")
        rows.append(line)
        previous = line
    return width, height, channels, rows


def write_png(path, width, height, channels, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                  + chunk(b"IEND", b""))


def simulate_png(source, target, vision):
    width, height, channels, rows = read_png(source)
    linear = [to_linear(v / 255) for v in range(256)]
    seen = {}
    for row in rows:
        for i in range(0, len(row), channels):
            key = bytes(row[i:i + 3])
            out = seen.get(key)
            if out is None:
                r, g, b = simulate_linear((linear[key[0]], linear[key[1]], linear[key[2]]), vision)
                out = bytes(round(to_srgb(c) * 255) for c in (r, g, b))
                seen[key] = out
            row[i:i + 3] = out
    write_png(target, width, height, channels, rows)
    print(f"{target}: {width}x{height} as seen with {vision}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    report = commands.add_parser("palette", help="smallest differences between the liquids")
    report.add_argument("--source", default=os.path.join(here, "..", "presentation", "color_palettes.cpp"))
    sim = commands.add_parser("simulate", help="a screenshot as a dichromat sees it")
    sim.add_argument("input")
    sim.add_argument("output")
    sim.add_argument("--vision", choices=sorted(MATRICES), default="deuteranopia")
    args = parser.parse_args()
    if args.command == "palette":
        palette_report(args.source)
    else:
        simulate_png(args.input, args.output, args.vision)


if __name__ == "__main__":
    sys.exit(main())
