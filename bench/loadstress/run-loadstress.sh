#!/bin/sh
# Load stress: the loading screen (main thread) and the state it loads (loader thread)
# make the same engine-wide script calls many times at once: volumes with a music fade
# running, a property both set and one each of their own, profile saves, sprites bound
# by the same names (position, priority, show, texture, full texture rectangle) that the
# loading frames draw, and music changes; and the objects both reach: the pointer and its
# animation, a distortion mesh bound by one name, a sprite group's member that the other
# side sets, an animation player's sprite, a character of a text the loading screen lays
# out every frame, and the display choices. Meant for a ThreadSanitizer build:
#
#   cmake -S . -B build-tsan -G Ninja -DRUNTIME_SANITIZE_THREADS=ON -DRUNTIME_BENCH=OFF \
#       -DCMAKE_BUILD_TYPE=Debug && cmake --build build-tsan --target Keldry
#   bench/loadstress/run-loadstress.sh build-tsan/launcher/Keldry
#
# Prints the program's output (the sanitizer's reports among it), the number of calls the
# loading screen made while the state loaded, and the exit status (66 when the sanitizer
# reported anything; reports whose frames are all in OpenAL or Mesa are theirs, not ours).
set -eu
keldry="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
. "$(dirname "$here")/lib/load-bench.sh"
# Three textures of different sizes and three short tones, made here.
python3 - "$work/Base/Loading" <<'PY'
import math, struct, sys, wave
from pngwriter import png
folder = sys.argv[1]
for k in (1, 2, 3):
    w, h = 16 * k, 8 * k + 1
    rows = b''.join(b'\x00' + b'\xff\x80\x40\xff' * w for _ in range(h))
    png('%s/Tex%d.png' % (folder, k), w, h, rows)
    tone = wave.open('%s/Tone%d.wav' % (folder, k), 'wb')
    tone.setnchannels(1)
    tone.setsampwidth(2)
    tone.setframerate(22050)
    tone.writeframes(b''.join(struct.pack('<h', int(8000 * math.sin(i * 0.05 * k))) for i in range(22050)))
    tone.close()
PY
status=0
(cd "$work" && timeout 600 "$keldry" -resource Base -windowed -nosound) || status=$?
grep -A2 "STRESS ENDS" "$work/docs/Vexa.log" | sed -n 3p | sed 's/Value data: /calls the loading screen had made when the loading state ended its own: /' || true
echo "exit status $status"
