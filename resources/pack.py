#!/usr/bin/env python3
# Packs raw 8-bit BGRA pixels (as ImageMagick's "BGRA:" output writes them, top row first) into
# the two formats the resource compiler embeds: a 32-bit BI_RGB bottom-up BMP, and an ICO of
# 32-bit images with their alpha channel and an AND mask.
import struct
import sys


def bitmap_info(width, height, pixel_bytes):
    # BITMAPINFOHEADER: 40 bytes, one plane, 32 bits, BI_RGB (0), no colour table.
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, pixel_bytes, 2835, 2835, 0, 0)


def bottom_up(pixels, width, height):
    row = width * 4
    return b''.join(pixels[y * row:(y + 1) * row] for y in reversed(range(height)))


def write_bmp(path, width, height, pixels, opaque):
    if opaque:  # no alpha at all: every pixel's fourth byte is 255
        pixels = bytes(b if i % 4 != 3 else 255 for i, b in enumerate(pixels))
    body = bottom_up(pixels, width, height)
    info = bitmap_info(width, height, len(body))
    offset = 14 + len(info)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    with open(path, 'wb') as out:
        out.write(header + info + body)


def and_mask(pixels, size):
    # One bit per pixel, set where the pixel is fully transparent; rows padded to 32 bits, and
    # bottom-up like the colour rows.
    stride = (size + 31) // 32 * 4
    rows = []
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[(y * size + x) * 4 + 3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return b''.join(rows)


def write_ico(path, images):
    # images: (size, pixels) pairs. Each entry is a BITMAPINFOHEADER of twice the height (colour
    # rows, then mask rows), as icon resources store them.
    blobs = []
    for size, pixels in images:
        colour = bottom_up(pixels, size, size)
        mask = and_mask(pixels, size)
        blobs.append(bitmap_info(size, size * 2, len(colour) + len(mask)) + colour + mask)
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    for (size, _), blob in zip(images, blobs):
        directory += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob),
                                 offset)
        offset += len(blob)
    with open(path, 'wb') as out:
        out.write(directory + b''.join(blobs))


def read_raw(path, width, height):
    with open(path, 'rb') as raw:
        pixels = raw.read()
    if len(pixels) != width * height * 4:
        sys.exit(f'pack.py: {path} holds {len(pixels)} bytes, not {width}x{height} BGRA')
    return pixels


def main(argv):
    # pack.py bmp OUT WIDTH HEIGHT RAW
    # pack.py ico OUT SIZE:RAW...
    if len(argv) == 6 and argv[1] == 'bmp':
        width, height = int(argv[3]), int(argv[4])
        write_bmp(argv[2], width, height, read_raw(argv[5], width, height), opaque=True)
    elif len(argv) >= 4 and argv[1] == 'ico':
        images = []
        for item in argv[3:]:
            size, raw = item.split(':', 1)
            images.append((int(size), read_raw(raw, int(size), int(size))))
        write_ico(argv[2], images)
    else:
        sys.exit('usage: pack.py bmp OUT WIDTH HEIGHT RAW | pack.py ico OUT SIZE:RAW...')


if __name__ == '__main__':
    main(sys.argv)
