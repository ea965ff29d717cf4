#!/usr/bin/env python3
"""Writes the seed corpus of metafile_fuzz: small WMF and EMF pictures, one or two of each kind
of record the player draws. Run: fuzz/make_metafile_seeds.py fuzz/corpus/metafile_fuzz"""
import pathlib
import struct
import sys


def dib(width, height):
    """A 24-bit bottom-up bitmap: its 40-byte header and its rows."""
    row = (width * 3 + 3) // 4 * 4
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row * height, 0, 0, 0, 0)
    bits = b"".join(bytes([(y * 60) % 256, 80, 200] * width).ljust(row, b"\0")
                    for y in range(height))
    return header, bits


# ---- Enhanced metafiles ----

def emr(kind, payload=b""):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def emf(records, frame=(0, 0, 2000, 1500), handles=4):
    body = b"".join(records) + emr(14, struct.pack("<III", 0, 16, 20))
    header_size = 88
    total = header_size + len(body)
    header = struct.pack("<II4i4iIIIIHHIIIiiii", 1, header_size, 0, 0, 75, 56, *frame,
                         0x464D4520, 0x10000, total, len(records) + 2, handles, 0, 0, 0, 0,
                         1024, 768, 320, 240)
    return header + body


def rect(l, t, r, b):
    return struct.pack("<4i", l, t, r, b)


def points32(points):
    return rect(0, 0, 80, 60) + struct.pack("<I", len(points)) + b"".join(
        struct.pack("<ii", *p) for p in points)


def points16(points):
    return rect(0, 0, 80, 60) + struct.pack("<I", len(points)) + b"".join(
        struct.pack("<hh", *p) for p in points)


def emf_pen(index, style, width, colour):
    return emr(38, struct.pack("<IIiiI", index, style, width, 0, colour))


def emf_brush(index, style, colour, hatch=0):
    return emr(39, struct.pack("<IIII", index, style, colour, hatch))


def emf_font(index, height, face, charset=204):
    logfont = struct.pack("<iiiiiBBBBBBBB", height, 0, 0, 0, 700, 1, 0, 0, charset, 0, 0, 0, 0)
    return emr(82, struct.pack("<I", index) + logfont + face.encode("utf-16-le").ljust(64, b"\0"))


def emf_text(x, y, text, wide=True):
    chars = text.encode("utf-16-le") if wide else text.encode("cp1251")
    count = len(text)
    data = chars.ljust((len(chars) + 3) // 4 * 4, b"\0")
    offset = 76
    dx = struct.pack("<%di" % count, *([8] * count))
    payload = (rect(0, 0, 80, 20) + struct.pack("<Iff", 1, 1.0, 1.0) +
               struct.pack("<iiIII", x, y, count, offset, 0) + rect(0, 0, 80, 20) +
               struct.pack("<I", offset + len(data)) + data + dx)
    return emr(84 if wide else 83, payload)


def emf_stretch_dib(x, y, w, h):
    info, bits = dib(4, 3)
    fixed = 80
    payload = (rect(x, y, x + w, y + h) +
               struct.pack("<iiiiiiIIIIIIii", x, y, 0, 0, 4, 3, fixed, len(info),
                           fixed + len(info), len(bits), 0, 0x00CC0020, w, h) + info + bits)
    return emr(81, payload)


def emf_seeds():
    select = lambda i: emr(37, struct.pack("<I", i))
    stock = lambda i: emr(37, struct.pack("<I", 0x80000000 | i))
    yield "shapes.emf", emf([
        emr(17, struct.pack("<i", 1)),
        emf_pen(1, 0, 2, 0x0000FF), select(1),
        emf_brush(2, 0, 0x00FF00), select(2),
        emr(43, rect(5, 5, 40, 30)),
        emr(42, rect(40, 5, 75, 30)),
        emr(44, rect(5, 32, 40, 55) + struct.pack("<ii", 6, 6)),
        emr(45, rect(40, 32, 75, 55) + struct.pack("<iiii", 75, 40, 40, 40)),
        emr(47, rect(40, 32, 75, 55) + struct.pack("<iiii", 40, 40, 75, 40)),
        emr(40, struct.pack("<I", 1)), stock(7),
    ])
    yield "lines.emf", emf([
        emf_pen(1, 1, 1, 0x202020), select(1),
        emr(27, struct.pack("<ii", 0, 0)), emr(54, struct.pack("<ii", 80, 60)),
        emr(4, points32([(0, 60), (40, 0), (80, 60)])),
        emr(87, points16([(0, 30), (80, 30)])),
        emr(86, points16([(10, 10), (30, 10), (20, 25)])),
        emr(2, points32([(0, 0), (20, 50), (60, 50), (80, 0)])),
        emr(19, struct.pack("<I", 2)),
        emr(8, rect(0, 0, 80, 60) + struct.pack("<IIII", 2, 7, 3, 4) +
            b"".join(struct.pack("<ii", *p) for p in [(1, 1), (9, 1), (5, 9), (50, 50), (70, 50),
                                                      (60, 58), (1, 1)])),
        emr(91, rect(0, 0, 80, 60) + struct.pack("<III", 1, 3, 3) +
            b"".join(struct.pack("<hh", *p) for p in [(60, 5), (75, 5), (70, 20)])),
    ])
    yield "path_and_mapping.emf", emf([
        emr(33), emr(17, struct.pack("<i", 8)),
        emr(9, struct.pack("<ii", 100, 100)), emr(11, struct.pack("<ii", 80, 60)),
        emr(10, struct.pack("<ii", 0, 0)), emr(12, struct.pack("<ii", 0, 0)),
        emr(35, struct.pack("<6f", 1.0, 0.2, 0.0, 1.0, 5.0, 0.0)),
        emr(36, struct.pack("<6fI", 0.9, 0.0, 0.0, 0.9, 0.0, 0.0, 2)),
        emr(59), emr(27, struct.pack("<ii", 10, 10)), emr(54, struct.pack("<ii", 90, 10)),
        emr(54, struct.pack("<ii", 50, 90)), emr(61), emr(60),
        emr(63, rect(0, 0, 100, 100)),
        emr(30, rect(0, 0, 50, 50)),
        emr(32, struct.pack("<iiii", 2, 1, 2, 1)),
        emr(34, struct.pack("<i", -1)),
    ])
    yield "text.emf", emf([
        emf_font(1, -12, "Arial"), emr(37, struct.pack("<I", 1)),
        emr(24, struct.pack("<I", 0x800000)), emr(25, struct.pack("<I", 0xFFFFFF)),
        emr(18, struct.pack("<I", 1)), emr(22, struct.pack("<I", 24)),
        emf_text(5, 20, "Порт LPT1"),
        emf_text(5, 40, "Порт COM1", wide=False),
    ])
    yield "bitmap.emf", emf([
        emf_stretch_dib(10, 10, 40, 30),
        emr(94, struct.pack("<IIIIII", 3, 0, 32, 40, 72, 36) +
            b"".join(dib(4, 3))),
        emr(37, struct.pack("<I", 3)), emr(43, rect(50, 30, 75, 55)),
        emr(95, struct.pack("<IIIIIIIIII", 1, 0, 0, 0, 0, 0x10000, 3, 0, 0x0000FF, 0)),
    ])
    # Turned, clipped and drawn far beyond the picture: the player once took seconds over it.
    far = 5000000
    yield "far_reach.emf", emf([
        emr(35, struct.pack("<6f", 0.866, 0.5, -0.5, 0.866, 0.0, 0.0)),
        *[emr(30, rect(-3, -7 - i, far, far)) for i in range(40)],
        emf_pen(1, 1, 1, 0x202020), select(1),
        emr(8, rect(0, 0, 80, 60) + struct.pack("<IIII", 2, 7, 3, 4) +
            b"".join(struct.pack("<ii", *p) for p in [(1, 1), (9, 1), (5, 9), (0, 0),
                                                      (far, far), (far // 40, 0), (far, far)])),
    ])


# ---- Windows metafiles ----

def wmr(function, *words, data=b""):
    payload = struct.pack("<%dh" % len(words), *words) + data
    if len(payload) % 2:
        payload += b"\0"
    return struct.pack("<IH", 3 + len(payload) // 2, function) + payload


def wmf(records, placeable=None, objects=4):
    body = b"".join(records) + wmr(0x0000)
    largest = max(struct.unpack_from("<I", r)[0] for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 9 + len(body) // 2, objects, largest, 0)
    if placeable is None:
        return header + body
    left, top, right, bottom, inch = placeable
    words = struct.unpack("<10H", struct.pack("<IhhhhhHI", 0x9AC6CDD7, 0, left, top, right,
                                              bottom, inch, 0)[:20])
    checksum = 0
    for word in words:
        checksum ^= word
    return struct.pack("<IhhhhhHIH", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0,
                       checksum) + header + body


def colour(value):
    return struct.unpack("<hh", struct.pack("<I", value))


def wmf_pen(style, width, rgb):
    return wmr(0x02FA, style, width, 0, *colour(rgb))


def wmf_brush(style, rgb, hatch=0):
    return wmr(0x02FC, style, *colour(rgb), hatch)


def wmf_font(height, face, charset=204):
    fixed = struct.pack("<hhhhhBBBBBBBB", height, 0, 0, 0, 400, 0, 1, 0, charset, 0, 0, 0, 0)
    return wmr(0x02FB, data=fixed + face.encode("cp1251").ljust(32, b"\0"))


def wmf_seeds():
    window = [wmr(0x020B, 0, 0), wmr(0x020C, 600, 800)]
    yield "placeable_shapes.wmf", wmf([
        wmf_pen(0, 3, 0x0000FF), wmr(0x012D, 0),
        wmf_brush(2, 0x00AA00, 3), wmr(0x012D, 1),
        wmr(0x041B, 300, 400, 10, 10),
        wmr(0x0418, 300, 790, 10, 410),
        wmr(0x061C, 40, 40, 590, 400, 310, 10),
        wmr(0x0817, 200, 600, 400, 600, 590, 790, 310, 410),
        wmr(0x081A, 200, 600, 400, 600, 590, 790, 310, 410),
        wmr(0x01F0, 0),
    ], placeable=(0, 0, 800, 600, 1440))
    yield "window_lines.wmf", wmf(window + [
        wmf_pen(2, 1, 0x000000), wmr(0x012D, 0),
        wmr(0x0214, 0, 0), wmr(0x0213, 600, 800),
        wmr(0x0325, 3, 0, 600, 400, 0, 800, 600),
        wmr(0x0324, 3, 100, 100, 300, 100, 200, 300),
        wmr(0x0106, 2),
        wmr(0x0538, 2, 3, 3, 500, 400, 700, 400, 600, 550, 10, 500, 90, 500, 50, 590),
        wmr(0x001E), wmr(0x0410, 1, 2, 1, 2), wmr(0x020F, 10, 10), wmr(0x0127, -1),
        wmr(0x0416, 500, 500, 100, 100),
    ])
    text = "Регистр данных".encode("cp1251")
    yield "text.wmf", wmf(window + [
        wmf_font(-40, "Arial"), wmr(0x012D, 0),
        wmr(0x0209, *colour(0x800000)), wmr(0x0201, *colour(0xFFFFCC)),
        wmr(0x0102, 2), wmr(0x012E, 24),
        wmr(0x0521, len(text), data=text + struct.pack("<hh", 100, 50)),
        wmr(0x0A32, 200, 50, len(text), 4, 50, 180, 750, 260, data=text),
    ], placeable=(0, 0, 800, 600, 0))
    info, bits = dib(4, 3)
    yield "bitmap.wmf", wmf(window + [
        wmr(0x0F43, 0, 0x20, 0x00CC, 0, 3, 4, 0, 0, 300, 400, 100, 100, data=info + bits),
        wmr(0x0B41, 0x20, 0x00CC, 3, 4, 0, 0, 200, 200, 350, 500, data=info + bits),
        wmr(0x0940, 0x20, 0x00CC, 0, 0, 0, 100, 100, 10, 10),
        wmr(0x0142, 0, 0, data=info + bits), wmr(0x012D, 0), wmr(0x041B, 590, 790, 400, 600),
        wmr(0x00F7, 0), wmr(0x012D, 1),
    ])


def scribble(count, side, seed=1):
    """`count` points strewn over a square of `side`, the same each run."""
    state = seed
    points = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) % 2**31
        x = state % (side + 1)
        state = (state * 1103515245 + 12345) % 2**31
        points.append((x, state % (side + 1)))
    return points


def slow_seeds():
    """Small files that once kept the player busy for many seconds at 2000 pixels a side, and
    one past the drawing work a picture may take."""
    side = 2000
    placeable = (0, 0, side, side, 96)
    poly = lambda function, points: wmr(function, len(points), *[c for p in points for c in p])
    brush = [wmf_brush(0, 0x00AA00), wmr(0x012D, 0)]
    yield "scribble_polygon.wmf", wmf(brush + [
        wmf_pen(0, 1, 0), wmr(0x012D, 1), poly(0x0324, scribble(1000, side)),
    ], placeable=placeable)
    yield "scribble_wide_pen.wmf", wmf([
        wmf_pen(0, 100, 0x0000FF), wmr(0x012D, 0), poly(0x0325, scribble(4000, side, 2)),
    ], placeable=placeable)
    yield "too_much_work.wmf", wmf(brush + [wmr(0x041B, side, side, 0, 0)] * 1000,
                                   placeable=placeable)
    frame = (0, 0, side * 2540 // 96, side * 2540 // 96)
    yield "scribble_wide_pen.emf", emf([
        emf_pen(1, 0, 100, 0xFF0000), emr(37, struct.pack("<I", 1)),
        emr(87, points16(scribble(1000, side, 3))),
    ], frame=frame)


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in [*emf_seeds(), *wmf_seeds(), *slow_seeds()]:
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
