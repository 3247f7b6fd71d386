#!/usr/bin/python3
"""Pictures for halftone-cli's tests, made and read by Pillow, a decoder and
encoder that is not ours.

  pillow_fixtures.py make DIR        PNG and JPEG inputs, each with NAME.expected:
                                     the raw RGB bytes the tool must decode
  pillow_fixtures.py decode IN OUT   IN's pixels as raw 8-bit grey bytes ('L'),
                                     its mode on standard output
"""
import sys

from PIL import Image, ImageOps

W, H = 7, 5


def colour(x, y):
    return ((x * 37 + y * 11) % 256, (200 - x * 23) % 256, (y * 61 + 5) % 256)


def alpha(x, y):
    return [0, 255, 128, 1, 254, 77, 200][x] if y % 2 == 0 else (x * 40 + y) % 256


def over_white(c, a):
    # The tool composites with this rounding: (c a + 255 (255 - a) + 127) / 255.
    return (c * a + 255 * (255 - a) + 127) // 255


def picture(mode, at):
    img = Image.new(mode, (W, H))
    img.putdata([at(x, y) for y in range(H) for x in range(W)])
    return img


def save_expected(path, at):
    with open(path + ".expected", "wb") as f:
        f.write(bytes(v for y in range(H) for x in range(W) for v in at(x, y)))


def make(folder):
    d = folder + "/"
    picture("RGB", colour).save(d + "rgb.png")
    save_expected(d + "rgb.png", colour)

    picture("RGBA", lambda x, y: colour(x, y) + (alpha(x, y),)).save(d + "rgba.png")
    save_expected(d + "rgba.png", lambda x, y: tuple(over_white(c, alpha(x, y)) for c in colour(x, y)))

    grey = lambda x, y: colour(x, y)[0]
    picture("L", grey).save(d + "grey.png")
    save_expected(d + "grey.png", lambda x, y: (grey(x, y),) * 3)

    # 16-bit grey: v * 257 scales down to v whichever way 16 bits become 8.
    picture("I;16", lambda x, y: grey(x, y) * 257).save(d + "grey16.png")
    save_expected(d + "grey16.png", lambda x, y: (grey(x, y),) * 3)

    la = lambda x, y: (grey(x, y), alpha(x, y))
    picture("LA", la).save(d + "greyalpha.png")
    save_expected(d + "greyalpha.png", lambda x, y: (over_white(grey(x, y), alpha(x, y)),) * 3)

    # A palette of 16 colours, index 3 transparent (a tRNS chunk).
    palette = [colour(i, i % H) for i in range(16)]
    index = lambda x, y: (x + 3 * y) % 16
    pal = picture("P", index)
    pal.putpalette([v for c in palette for v in c])
    pal.save(d + "palette.png", transparency=3)
    save_expected(d + "palette.png", lambda x, y: (255, 255, 255) if index(x, y) == 3 else palette[index(x, y)])

    # Wider than any picture the tool takes, yet a tiny file.
    Image.new("1", (70000, 1)).save(d + "wide.png")

    # JPEG: flat quarters, so that compression keeps each one's colour near.
    quarters = [(200, 30, 30), (30, 200, 30), (30, 30, 200), (230, 230, 40)]
    big = Image.new("RGB", (64, 48))
    big.putdata([quarters[(x >= 32) + 2 * (y >= 24)] for y in range(48) for x in range(64)])
    for orientation in range(1, 9):
        name = d + "oriented%d.jpg" % orientation
        exif = Image.Exif()
        exif[0x0112] = orientation
        big.save(name, quality=95, exif=exif.tobytes())
        shown = ImageOps.exif_transpose(Image.open(name)).convert("RGB")
        with open(name + ".expected", "wb") as f:
            f.write(bytes([shown.width, shown.height]) + shown.tobytes())
    big.convert("L").save(d + "grey.jpg", quality=95)
    Image.new("CMYK", (8, 8), (0, 255, 255, 0)).save(d + "cmyk.jpg")


def decode(path, out):
    img = Image.open(path)
    sys.stdout.write(img.mode)
    with open(out, "wb") as f:
        f.write(img.convert("L").tobytes())


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        decode(sys.argv[2], sys.argv[3])
