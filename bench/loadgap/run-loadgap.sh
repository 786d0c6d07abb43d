#!/bin/sh
# Frame gaps of the loading screen while a state loads. The real program, headless: the
# loading screen (Base/Loading/SystemState.lua) draws, lays out a caption, moves a sprite and
# hit-tests a sprite every loading frame, while the entering state does one case's work:
#   blur      blurs, four times (100 passes), the 1024x1024 texture the loading screen hit-tests
#   bothblur  blurs a 512x512 texture 240 times (one pass each) while the loading screen
#             blurs it too, once a loading frame (cases/screen/bothblur.lua)
#   group     moves a group of 20,000 members 60 times
#   textures  loads six 2048x2048 textures
#   texts     lays out ten long texts and ten long text rectangles
#   display   changes the display choices 20 times (each saved with the profile)
# Prints, per case, the loading frames drawn while the state loaded and the median and
# worst gap between two of them (the loading frame sleeps about 30 ms, so about 31 ms is
# the floor). Meant for a Release build:
#
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#       && cmake --build build-release --target Keldry demo
#   bench/loadgap/run-loadgap.sh build-release/launcher/Keldry [case ...] (default: all)
#
# LOADGAP_RUNS (default 3) runs of each case; the figures are over all of them.
set -eu
keldry="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
here="$(cd "$(dirname "$0")" && pwd)"
. "$(dirname "$here")/lib/load-bench.sh"
# The textures: 1024x1024 (blurred and hit-tested), 512x512 (blurred by both sides), a small
# one, six of 2048x2048.
python3 - "$work/Base/Loading" <<'PY'
import sys
from pngwriter import png
folder = sys.argv[1]
def picture(name, w, h, shade):
    row = bytes(b for x in range(w) for b in ((x * 7 + shade) & 255, (x * 3) & 255, shade, 255 if x % 5 else 0))
    png('%s/%s' % (folder, name), w, h, b''.join(b'\x00' + row for _ in range(h)))
picture('Big.png', 1024, 1024, 40)
picture('Mid.png', 512, 512, 90)
picture('Small.png', 32, 32, 200)
for k in range(1, 7):
    picture('Huge%d.png' % k, 2048, 2048, 20 * k)
PY
cases="${*:-blur bothblur group textures texts display}"
runs="${LOADGAP_RUNS:-3}"
mkdir -p "$work/Base/States"
printf '%-9s %11s %11s %11s   %s\n' case median_ms worst_ms worst/median 'loading frames per run'
for case in $cases; do
    [ -f "$here/cases/$case.lua" ] || { echo "unknown case $case" >&2; exit 2; }
    cp "$here/cases/$case.lua" "$work/Base/States/Play.lua"
    # The loading screen's own part of the case, when it has one.
    if [ -f "$here/cases/screen/$case.lua" ]; then
        cp "$here/cases/screen/$case.lua" "$work/Base/Loading/Case.lua"
    else
        echo '-- nothing of the case on the loading screen' > "$work/Base/Loading/Case.lua"
    fi
    python3 "$here/frame-gaps.py" "$case" "$runs" "$work" "$keldry"
done
