#!/bin/sh
# Makes the Ogg/Theora clips in tests/data/video with ffmpeg's libtheora encoder, and
# ffmpeg's own decode of each bars clip as the colour reference the tests compare with.
# Run by hand on a machine with ffmpeg (apt-get install ffmpeg); the build and the tests
# only read the committed files.
#   scripts/make-video-fixtures.sh
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/tests/data/video"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The bars picture, 64 x 32, as RGB: a row of black, white, mid grey (128) and the six
# primaries and secondaries at full strength, a row of darker and lighter tones, and a
# ramp whose hue and level change every column (detail that crosses chroma samples).
python3 - "$work/bars.ppm" <<'PY'
import sys
width, height = 64, 32
top = [(0, 0, 0), (255, 255, 255), (128, 128, 128), (255, 0, 0),
       (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255)]
middle = [(255, 0, 255), (64, 64, 64), (192, 192, 192), (255, 128, 0),
          (96, 32, 160), (16, 128, 96), (200, 180, 140), (40, 60, 100)]
rows = []
for y in range(height):
    row = []
    for x in range(width):
        if y < 16:
            row.append(top[x // 8])
        elif y < 24:
            row.append(middle[x // 8])
        else:
            level = x * 4 + (y - 24) * 2
            row.append((level % 256, (255 - level) % 256, (level * 3) % 256))
    rows.append(row)
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (width, height))
    for row in rows:
        for pixel in row:
            f.write(bytes(pixel))
PY

for format in 420 422 444; do
    ffmpeg -nostdin -v error -y -i "$work/bars.ppm" -pix_fmt "yuv${format}p" -c:v libtheora -q:v 8 \
        "$out/bars-$format.ogv"
    ffmpeg -nostdin -v error -y -i "$out/bars-$format.ogv" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
        "$out/bars-$format.rgb"
done

# Frame-rate clips, 32 x 32 grey, five seconds: frame n has luma 40 + 25 (n mod 7), so every frame
# differs from the one before.
for rate in 25 30; do
    ffmpeg -nostdin -v error -y -f lavfi -i "nullsrc=s=32x32:r=$rate:d=5,format=yuv420p,geq=lum=40+25*mod(N\,7):cb=128:cr=128" \
        -c:v libtheora -q:v 10 "$out/count-${rate}fps.ogv"
done
