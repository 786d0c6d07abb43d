#!/usr/bin/python3
"""Remakes the BMP fixtures of this folder and their reference decodes.

Run from anywhere with Debian 12's ImageMagick 6 and PIL (apt-get install imagemagick
python3-pil):  /usr/bin/python3 tests/data/bmp/make.py
The tests only read the files written here; they need neither tool.

For each NAME.bmp, NAME.rgba holds the picture as it should decode: R, G, B, A bytes a
texel, top row first. The reference is PIL's decode wherever PIL reads the file right, and
otherwise (see README.md) the texels the file was made from.
"""
import io
import os
import struct
import subprocess

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = "/usr/bin/convert"  # ImageMagick's own, never a stand-in on the path
W, H = 9, 6


def source_pictures():
    """An opaque picture of many colours and one with alpha in many steps, as PNG bytes."""
    opaque = Image.new("RGB", (W, H))
    alpha = Image.new("RGBA", (W, H))
    for y in range(H):
        for x in range(W):
            opaque.putpixel((x, y), (x * 28, y * 45 + 7, (x * 13 + y * 31) % 256))
            alpha.putpixel((x, y), (255 - x * 20, y * 40, 128 + x * 5, (x * 32 + y * 9) % 256))
    alpha.putpixel((0, 0), (0, 0, 0, 0))
    alpha.putpixel((W - 1, H - 1), (255, 255, 255, 255))
    out = []
    for picture in (opaque, alpha):
        buffer = io.BytesIO()
        picture.save(buffer, "PNG")
        out.append(buffer.getvalue())
    return out


def pil_rgba(data):
    picture = Image.open(io.BytesIO(data))
    picture.load()
    return picture.convert("RGBA").tobytes()


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def put32(data, at, value):
    data = bytearray(data)
    struct.pack_into("<I", data, at, value)
    return bytes(data)


def to_v4(data):
    """The same file with the 108-byte header: the V5 fields (intent, profile) cut off."""
    assert u32(data, 14) == 124
    pixels_at = u32(data, 10) - 16
    data = data[:14 + 108] + data[14 + 124:]
    data = put32(data, 14, 108)
    data = put32(data, 10, pixels_at)
    return put32(data, 2, len(data))


def masked_rgba(data):
    """Texels of a 16-bit bit-field file read from its own masks, each channel widened as
    v * 255 / max rounded down (PIL's rule for the layouts it knows)."""
    width, height, depth = u32(data, 18), u32(data, 22), struct.unpack_from("<H", data, 28)[0]
    masks = [u32(data, 54 + 4 * i) for i in range(4)]
    assert depth == 16 and u32(data, 30) == 3
    row_bytes = (width * depth + 31) // 32 * 4
    out = bytearray()
    for y in range(height):
        row = u32(data, 10) + (height - 1 - y) * row_bytes
        for x in range(width):
            value = struct.unpack_from("<H", data, row + 2 * x)[0]
            for i, mask in enumerate(masks):
                if mask == 0:
                    out.append(255 if i == 3 else 0)
                    continue
                shift = (mask & -mask).bit_length() - 1
                out.append(((value & mask) >> shift) * 255 // (mask >> shift))
    return bytes(out)


def bmp(width, height, depth, compression, palette, pixels):
    """A file with the 40-byte header; palette of (r, g, b)."""
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, compression, len(pixels), 2835, 2835,
                         len(palette), 0)
    pixels_at = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", pixels_at + len(pixels), 0, 0, pixels_at) + header + table + pixels


PALETTE = [(i * 17, 255 - i * 15, (i * 70) % 256) for i in range(16)]


def palette_rgba(indexes):
    return b"".join(bytes((*PALETTE[i], 255)) for row in indexes for i in row)


def rle4_file():
    """RLE4 rows of alternating runs, odd absolute runs with their padding, a run past
    the row's end (clipped), an end of line on every row and one just before the end."""
    indexes = [[0] * W for _ in range(H)]
    stream = b""
    for row in range(H):  # from the bottom
        a = 3 + row % 4
        if row % 3 == 0:  # a run of 3, an absolute run of 5 (3 bytes and a pad), a run of 1
            line = [1, 2, 1, a, 9, 14, 7, 5, 7]
            stream += bytes((3, 0x12, 0, 5, (a << 4) | 9, 0xE7, 0x50, 0, 1, 0x70))
        elif row % 3 == 1:  # a run of 4, then a run of 7 whose last 2 texels are clipped
            line = [row] * 4 + [10, 11, 10, 11, 10]
            stream += bytes((4, row * 17, 7, 0xAB))
        else:  # an absolute run of 9: 5 bytes and a pad
            line = [15, 14, 13, 12, 11, 10, 9, 8, 7]
            stream += bytes((0, 9, 0xFE, 0xDC, 0xBA, 0x98, 0x70, 0))
        indexes[H - 1 - row] = line
        stream += bytes((0, 0))
    stream += bytes((0, 1))
    return bmp(W, H, 4, 2, PALETTE, stream), palette_rgba(indexes)


def rle8_delta_file():
    """RLE8 with a delta across rows, an odd absolute run and its padding byte, and an end
    of bitmap before the top rows: texels never reached take palette index 0."""
    indexes = [[0] * W for _ in range(H)]
    # row 0: a run of 3, an absolute run of 3 (and a pad), a delta of (2, 1)
    stream = bytes((3, 3, 0, 3, 5, 6, 7, 0, 0, 2, 2, 1))
    indexes[H - 1] = [3, 3, 3, 5, 6, 7, 0, 0, 0]
    # the cursor is at x 8 of row 1: one texel there, then the end of row 1
    stream += bytes((1, 9, 0, 0))
    indexes[H - 2][8] = 9
    stream += bytes((4, 12, 0, 0))  # row 2
    indexes[H - 3][0:4] = [12] * 4
    stream += bytes((0, 1))  # rows 3 up are never reached
    return bmp(W, H, 8, 1, PALETTE, stream), palette_rgba(indexes)


def main():
    opaque, alpha = source_pictures()
    files = {}

    def im(name, source, *options):
        files[name] = subprocess.run([CONVERT, "png:-", *options], input=source, check=True,
                                     stdout=subprocess.PIPE).stdout

    # ImageMagick's own files: its default 124-byte header, its bit-field subtypes, its
    # run-length and palette files (BMP3: the 40-byte header).
    im("v5_24", opaque, "BMP:-")
    im("v5_565", opaque, "-define", "bmp:subtype=RGB565", "BMP:-")
    im("v5_555", opaque, "-define", "bmp:subtype=RGB555", "BMP:-")
    im("v5_1555", alpha, "-define", "bmp:subtype=ARGB1555", "BMP:-")
    im("v5_4444", alpha, "-define", "bmp:subtype=ARGB4444", "BMP:-")
    im("v5_32_alpha", alpha, "BMP:-")
    im("v5_rle8", opaque, "-colors", "16", "-compress", "RLE", "BMP:-")
    im("v3_rle8", opaque, "-colors", "16", "-compress", "RLE", "BMP3:-")
    im("v3_8", opaque, "-colors", "40", "-type", "palette", "-compress", "None", "BMP3:-")
    im("v3_4", opaque, "-colors", "16", "BMP3:-")
    im("v3_1", opaque, "-colors", "2", "BMP3:-")
    # The 108-byte header and the 32-bit layouts without alpha, from ImageMagick's files.
    files["v4_24"] = to_v4(files["v5_24"])
    files["v4_565"] = to_v4(files["v5_565"])
    files["v4_32_alpha"] = to_v4(files["v5_32_alpha"])
    files["v5_32_no_alpha_mask"] = put32(files["v5_32_alpha"], 14 + 52, 0)  # X8R8G8B8
    plain = bytearray(put32(files["v5_32_alpha"], 30, 0))  # no bit fields, fourth bytes zero
    for at in range(u32(plain, 10) + 3, len(plain), 4):
        plain[at] = 0
    files["v5_32_plain"] = bytes(plain)

    references = {name: pil_rgba(data) for name, data in files.items() if name != "v5_4444"}
    # PIL drops the alpha of 16-bit bit fields and refuses ARGB4444: these follow the masks.
    for name in ("v5_1555", "v5_4444"):
        masked = masked_rgba(files[name])
        if name in references:  # the colours agree with PIL's
            assert all(masked[i] == references[name][i] for i in range(len(masked)) if i % 4 != 3), name
        references[name] = masked
    # Hand-made run-length files: PIL 9.4 reads deltas and odd RLE4 absolute runs wrongly,
    # so these are compared with the texels they encode.
    files["rle4"], references["rle4"] = rle4_file()
    files["rle8_delta"], references["rle8_delta"] = rle8_delta_file()

    for name, data in sorted(files.items()):
        with open(os.path.join(HERE, name + ".bmp"), "wb") as out:
            out.write(data)
        with open(os.path.join(HERE, name + ".rgba"), "wb") as out:
            out.write(references[name])
        assert len(references[name]) == W * H * 4, name


if __name__ == "__main__":
    main()
